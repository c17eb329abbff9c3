#include "ContentService.h"

#include "models/Userdata.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcService, "tonvela.service")

ContentService::ContentService(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl ContentService::endpointUrl(const QString &endpoint) const
{
    QUrl url = m_baseUrl;
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/tonvela/"_s + endpoint);
    return url;
}

bool ContentService::isBackupEndpoint(const QString &endpoint)
{
    return endpoint == "backupmedia"_L1 || endpoint == "syncmedia"_L1 || endpoint == "deletemediabackup"_L1;
}

QCoro::Task<QByteArray> ContentService::send(QString endpoint, QJsonObject request, QObject *requester)
{
    QNetworkRequest httpRequest(endpointUrl(endpoint));
    httpRequest.setTransferTimeout(m_stallTimeout);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(nullptr, [](QNetworkReply *r) {
        r->deleteLater();
    });
    if (endpoint == "fetch_categories"_L1) {
        reply.reset(m_network.get(httpRequest));
    } else {
        const QByteArray body = QJsonDocument(QJsonObject{{u"data"_s, request}}).toJson(QJsonDocument::Compact);
        // Said outright: left out, Qt declares the body a form, which servers may cap or parse as one.
        httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8"_ba);
        reply.reset(m_network.post(httpRequest, body));
    }
    if (requester)
        connect(requester, &QObject::destroyed, reply.get(), [r = reply.get()] {
            if (r->isRunning())
                r->abort();
        });

    co_await reply.get();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = isBackupEndpoint(endpoint) ? status >= 200 && status <= 299 : status == 200;
    // A successful status line followed by an error means the body never arrived whole
    // (stalled, aborted with its requester, connection lost): no answer either.
    if (status == 0 || (success && reply->error() != QNetworkReply::NoError)) {
        qCWarning(lcService) << endpoint << "failed:" << reply->errorString();
        throw ServiceError(ServiceError::Kind::Transport, reply->errorString());
    }
    if (!success) {
        qCWarning(lcService) << endpoint << "answered HTTP" << status;
        throw ServiceError(ServiceError::Kind::Status, u"HTTP %1"_s.arg(status), status);
    }
    co_return reply->readAll();
}

QJsonObject ContentService::parseObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw ServiceError(ServiceError::Kind::Format, u"reply is not JSON: "_s + error.errorString());
    if (!document.isObject())
        throw ServiceError(ServiceError::Kind::Format, u"reply is not a JSON object"_s);
    return document.object();
}

void ContentService::errorTest(const QJsonObject &body)
{
    if (body.value("status"_L1).toString() == "error"_L1)
        throw ServiceError(ServiceError::Kind::Refused, body.value("message"_L1).toString());
}

void ContentService::okTest(const QJsonObject &body)
{
    if (body.value("status"_L1).toString() != "ok"_L1)
        throw ServiceError(ServiceError::Kind::Refused, body.value("message"_L1).toString());
}

QString ContentService::emailOrNull(const std::optional<Userdata> &user)
{
    return user && !user->email.isNull() ? user->email : u"null"_s;
}
