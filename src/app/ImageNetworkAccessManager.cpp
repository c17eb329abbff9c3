#include "ImageNetworkAccessManager.h"

#include "app/ImageDiskCache.h"

#include <QNetworkReply>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

ImageNetworkAccessManager::ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent)
    : QNetworkAccessManager(parent)
{
    if (!cacheDirectory.isEmpty())
        setCache(new ImageDiskCache(cacheDirectory, this));
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    QNetworkRequest sent(request);
    const QString scheme = request.url().scheme();
    if (scheme != "http"_L1 && scheme != "https"_L1) {
        // Not a picture of ours: Qt answers a request without an address "Protocol unknown".
        sent.setUrl(QUrl());
        return QNetworkAccessManager::createRequest(operation, sent, outgoingData);
    }
    // Qt's own redirect rules: to other hosts, over http or https, never down to http.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt Quick's image loader asks for pipelining; a server that mishandles it (the demo
    // service's HTTP library does) then answers one image's request with another's bytes.
    sent.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    const int load = request.attribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork).toInt();
    if (operation == GetOperation && load != QNetworkRequest::AlwaysNetwork && cache() && cache()->metaData(request.url()).isValid())
        sent.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, sent, outgoingData);
    // Qt stops reading from the network while the reply holds this much, so a body that comes
    // faster than its thread takes it does not pile up on the way. The margin lets a body past
    // the limit reach the reply, to be cut off there.
    reply->setReadBufferSize(sizeLimitBytes + 1024 * 1024);

    // Aborted, a reply fails with nothing cached (Qt drops the cache entry being written).
    // Its readers take it only when it has finished, so what it holds is all it received.
    const auto cutOff = [reply] {
        if (reply->isRunning())
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cutOff] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > sizeLimitBytes)
            cutOff();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, cutOff] {
        if (reply->bytesAvailable() > sizeLimitBytes)
            cutOff();
    });
    QTimer::singleShot(m_deadline, reply, cutOff);
    return reply;
}
