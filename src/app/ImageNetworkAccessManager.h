#pragma once

#include <QNetworkAccessManager>

// The network manager of covers and thumbnails. Replies are kept in the images' disk cache
// (ImageDiskCache), and an address the cache holds is answered from it without asking the
// service: the service sends no freshness information, with which Qt would download every
// cover again on every showing and show none offline. Requests are never pipelined.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};
