#pragma once

#include <QNetworkAccessManager>

// The network manager of covers and thumbnails. Replies are kept in the images' disk cache
// (ImageDiskCache), and an address the cache holds is answered from it without asking the
// service: the service sends no freshness information, with which Qt would download every
// cover again on every showing and show none offline. Requests are never pipelined.
//
// A picture comes from the web only: a request for any other scheme (a redirect that Qt
// Quick's image loader follows itself may ask for a local file) fails. A reply larger than
// sizeLimitBytes, or still coming after deadlineMs, is cut off; it fails like any broken
// picture and nothing of it is cached.
class ImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr qint64 sizeLimitBytes = 10ll * 1024 * 1024;
    static constexpr int deadlineMs = 30'000;

    // Without a `cacheDirectory` nothing is cached: for callers that keep what they fetch
    // themselves.
    explicit ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent = nullptr);

    // How long a request may take in all (deadlineMs unless set).
    void setDeadline(int ms) { m_deadline = ms; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    int m_deadline = deadlineMs;
};
