#include "ImageCacheFactory.h"

#include "app/ImageNetworkAccessManager.h"

#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

QString ImageCacheFactory::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

// Called on the engine's threads; the managers share one disk cache (ImageDiskCache).
QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(cacheDirectory(), parent);
}
