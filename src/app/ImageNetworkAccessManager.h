#pragma once

#include <QNetworkAccessManager>

// The network manager of covers and thumbnails: replies are kept in a disk cache, and
// requests are never pipelined.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    // Bytes the cache may hold before it evicts the oldest entries.
    static constexpr qint64 maximumCacheSize = 200ll * 1024 * 1024;

    explicit ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};
