#include "ImageNetworkAccessManager.h"

#include <QNetworkDiskCache>

ImageNetworkAccessManager::ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent)
    : QNetworkAccessManager(parent)
{
    auto *cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(cacheDirectory);
    cache->setMaximumCacheSize(maximumCacheSize);
    setCache(cache);
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    QNetworkRequest sent(request);
    // Qt Quick's image loader asks for pipelining; a server that mishandles it (the demo
    // service's HTTP library does) then answers one image's request with another's bytes.
    sent.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    return QNetworkAccessManager::createRequest(operation, sent, outgoingData);
}
