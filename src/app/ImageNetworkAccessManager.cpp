#include "ImageNetworkAccessManager.h"

#include "app/ImageDiskCache.h"

ImageNetworkAccessManager::ImageNetworkAccessManager(const QString &cacheDirectory, QObject *parent)
    : QNetworkAccessManager(parent)
{
    setCache(new ImageDiskCache(cacheDirectory, this));
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    QNetworkRequest sent(request);
    // Qt Quick's image loader asks for pipelining; a server that mishandles it (the demo
    // service's HTTP library does) then answers one image's request with another's bytes.
    sent.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    const int load = request.attribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork).toInt();
    if (operation == GetOperation && load != QNetworkRequest::AlwaysNetwork && cache()->metaData(request.url()).isValid())
        sent.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    return QNetworkAccessManager::createRequest(operation, sent, outgoingData);
}
