#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives every network access manager of a QML engine (Qt Quick's image loader makes its own,
// on its own thread) the images' disk cache in CacheLocation/images, so that covers and
// thumbnails are downloaded once and then read from disk (ImageNetworkAccessManager).
//
// Making the factory also bounds the memory that decoding one picture may take, for the whole
// program (QImageReader's allocation limit): a small file can describe a picture of any size.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // 64 MB: a picture of 4096 × 4096 pixels, far more than any cover shows.
    static constexpr int decodeLimitMegabytes = 64;

    ImageCacheFactory();

    // The folder of the cache; created on first use by the disk cache.
    static QString cacheDirectory();

    QNetworkAccessManager *create(QObject *parent) override;
};
