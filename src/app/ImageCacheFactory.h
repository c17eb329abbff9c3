#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives every network access manager of a QML engine (Qt Quick's image loader makes its own,
// on its own thread) the images' disk cache in CacheLocation/images, so that covers and
// thumbnails are downloaded once and then read from disk (ImageNetworkAccessManager).
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // The folder of the cache; created on first use by the disk cache.
    static QString cacheDirectory();

    QNetworkAccessManager *create(QObject *parent) override;
};
