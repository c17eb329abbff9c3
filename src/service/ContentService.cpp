#include "ContentService.h"

#include "models/Userdata.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcService, "tonvela.service")

const QString ContentService::timeoutMessage = u"the service did not answer in time"_s;

ContentService::ContentService(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
{
    // A redirect elsewhere would hand the request, body and all, to another host.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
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
    return exchange(std::move(endpoint), QJsonDocument(request).toJson(QJsonDocument::Compact), requester);
}

QCoro::Task<QByteArray> ContentService::sendOrdered(QString endpoint, OrderedJsonObject request, QObject *requester)
{
    return exchange(std::move(endpoint), request.toJson(), requester);
}

QCoro::Task<QByteArray> ContentService::exchange(QString endpoint, QByteArray requestJson, QObject *requester)
{
    QNetworkRequest httpRequest(endpointUrl(endpoint));
    httpRequest.setTransferTimeout(m_stallTimeout);
    if (!m_authToken.isEmpty())
        httpRequest.setRawHeader("Authorization", "Bearer " + m_authToken);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(nullptr, [](QNetworkReply *r) {
        r->deleteLater();
    });
    if (endpoint == "fetch_categories"_L1) {
        reply.reset(m_network.get(httpRequest));
    } else {
        const QByteArray body = "{\"data\":" + requestJson + '}';
        // Said outright: left out, Qt declares the body a form, which servers may cap or parse as one.
        httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8"_ba);
        reply.reset(m_network.post(httpRequest, body));
    }
    QNetworkReply *r = reply.get();

    // Why this side cut the request off, if it did. Qt cancels a stalled request itself.
    enum class Cut { No, Abandoned, TooLarge, Late } cut = Cut::No;
    QByteArray body; // taken as it arrives, so that a reply is cut off as soon as it passes the limit
    const auto cutOff = [r, &cut](Cut why) {
        if (r->isRunning()) {
            cut = why;
            r->abort();
        }
    };
    // Also the context of every connection below: they all go with this call.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, r, [&] { cutOff(Cut::Late); });
    deadline.start(m_deadline);
    if (requester)
        connect(requester, &QObject::destroyed, &deadline, [&] { cutOff(Cut::Abandoned); });
    connect(r, &QNetworkReply::metaDataChanged, &deadline, [&] {
        if (r->header(QNetworkRequest::ContentLengthHeader).toLongLong() > replyLimitBytes)
            cutOff(Cut::TooLarge);
    });
    connect(r, &QNetworkReply::readyRead, &deadline, [&] {
        body += r->readAll();
        if (body.size() > replyLimitBytes)
            cutOff(Cut::TooLarge);
    });

    co_await r;
    if (r->isOpen()) // (not when cut off, here or by Qt)
        body += r->readAll();

    if (cut == Cut::TooLarge) {
        qCWarning(lcService) << endpoint << "failed: reply larger than" << replyLimitBytes << "bytes";
        throw ServiceError(ServiceError::Kind::Format, u"reply larger than %1 MB"_s.arg(replyLimitBytes >> 20));
    }
    const bool stalled = cut == Cut::No
                         && (r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError);
    if (cut == Cut::Late || stalled) {
        qCWarning(lcService) << endpoint << "failed:" << timeoutMessage;
        throw ServiceError(ServiceError::Kind::Transport, timeoutMessage);
    }
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = isBackupEndpoint(endpoint) ? status >= 200 && status <= 299 : status == 200;
    // A successful status line followed by an error means the body never arrived whole
    // (aborted with its requester, connection lost): no answer either.
    if (status == 0 || (success && r->error() != QNetworkReply::NoError)) {
        qCWarning(lcService) << endpoint << "failed:" << r->errorString();
        throw ServiceError(ServiceError::Kind::Transport, r->errorString());
    }
    if (!success) {
        qCWarning(lcService) << endpoint << "answered HTTP" << status;
        throw ServiceError(ServiceError::Kind::Status, u"HTTP %1"_s.arg(status), status);
    }
    co_return body;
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
