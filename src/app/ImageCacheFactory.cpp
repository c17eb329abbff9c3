#include "ImageCacheFactory.h"

#include "app/ImageNetworkAccessManager.h"

#include <QImageReader>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

ImageCacheFactory::ImageCacheFactory()
{
    QImageReader::setAllocationLimit(decodeLimitMegabytes);
}

QString ImageCacheFactory::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

// Called on the engine's threads; the managers share one disk cache (ImageDiskCache).
QNetworkAccessManager *ImageCacheFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(cacheDirectory(), parent);
}
