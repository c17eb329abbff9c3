#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Gives every network access manager of a QML engine a disk cache, so that covers and
// thumbnails are downloaded once and then read from CacheLocation/images.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // The folder of the cache; created on first use by the disk cache.
    static QString cacheDirectory();
    // Bytes the cache may hold before it evicts the oldest entries.
    static constexpr qint64 maximumCacheSize = 200ll * 1024 * 1024;

    QNetworkAccessManager *create(QObject *parent) override;
};
