#pragma once

#include "OrderedJsonObject.h"
#include "ServiceError.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPromise>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

struct Userdata;

// The one place that speaks the content service's protocol. Every endpoint is
// BASE/tonvela/NAME; a request is a POST whose body is {"data": request} (the categories
// list is a GET without body); only HTTP 200 is success, except for the three backup
// endpoints, where any 2xx is. While a user is signed in with a token, every request carries
// it as "Authorization: Bearer TOKEN"; no other headers of our own and no retries. A request that makes no
// progress for 30 seconds, or has not ended after 60, fails; so does a reply larger than
// 16 MB, as soon as it passes that. Redirects are followed within the service's own origin
// only. Every failure is raised as ServiceError.
class ContentService : public QObject
{
    Q_OBJECT

public:
    static constexpr int stallTimeoutMs = 30'000;
    static constexpr int deadlineMs = 60'000;
    static constexpr qint64 replyLimitBytes = 16ll * 1024 * 1024;

    static const QString timeoutMessage;

    explicit ContentService(const QUrl &baseUrl, QObject *parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }
    // How long a request may make no progress before it fails (stallTimeoutMs unless set).
    void setStallTimeout(int ms) { m_stallTimeout = ms; }
    // How long a request may take in all before it fails (deadlineMs unless set).
    void setDeadline(int ms) { m_deadline = ms; }
    QUrl endpointUrl(const QString &endpoint) const;
    // The signed-in user's token, sent with every request from now on; empty: none.
    void setAuthToken(const QString &token) { m_authToken = token.toLatin1(); }
    bool hasAuthToken() const { return !m_authToken.isEmpty(); }

    // Sends one request and returns the body of a successful reply. When `requester` is
    // destroyed first, the request is aborted and the task fails. A request that times out
    // fails with the message timeoutMessage.
    QCoro::Task<QByteArray> send(QString endpoint, QJsonObject request = {}, QObject *requester = nullptr);
    // The same for a request whose keys go in the order they were added.
    QCoro::Task<QByteArray> sendOrdered(QString endpoint, OrderedJsonObject request, QObject *requester = nullptr);

    // The JSON object of a reply body.
    static QJsonObject parseObject(const QByteArray &body);
    // Account endpoints: refused only when "status" is "error".
    static void errorTest(const QJsonObject &body);
    // Comment endpoints: accepted only when "status" is "ok".
    static void okTest(const QJsonObject &body);

    // The records of the list under `key` of a catalogue body, decoded with `decodeArray`
    // (for example Media::listFromJson). One bad item fails the whole list.
    template<class DecodeArray>
    static auto decodeList(const QByteArray &body, const QString &key, DecodeArray decodeArray)
    {
        return decodeList(parseObject(body), key, decodeArray);
    }

    // The same, for a body already parsed (a reply with several lists is parsed once).
    template<class DecodeArray>
    static auto decodeList(const QJsonObject &object, const QString &key, DecodeArray decodeArray)
    {
        const QJsonValue list = object.value(key);
        if (!list.isArray())
            throw ServiceError(ServiceError::Kind::Format, QStringLiteral("\"%1\" is not a list").arg(key));
        try {
            return decodeArray(list.toArray());
        } catch (const std::exception &error) {
            throw ServiceError(ServiceError::Kind::Format, QString::fromUtf8(error.what()));
        }
    }

    // The same, on a background worker, for replies large enough to stall the interface.
    template<class DecodeArray>
    static auto decodeListInBackground(QByteArray body, QString key, DecodeArray decodeArray)
        -> QCoro::Task<decltype(decodeArray(QJsonArray()))>
    {
        using List = decltype(decodeArray(QJsonArray()));
        // (kept in a variable: g++ 12 mishandles lambda temporaries inside co_await)
        QFuture<List> decoded = QtConcurrent::run([body, key, decodeArray](QPromise<List> &promise) {
            try {
                promise.addResult(decodeList(body, key, decodeArray));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
        co_return co_await decoded;
    }

    // The "email" of requests that anonymous users may also send: the text "null" when
    // nobody is signed in, never a JSON null.
    static QString emailOrNull(const std::optional<Userdata> &user);

private:
    // Sends the request object given as compact JSON text inside the envelope.
    QCoro::Task<QByteArray> exchange(QString endpoint, QByteArray requestJson, QObject *requester);
    static bool isBackupEndpoint(const QString &endpoint);

    QUrl m_baseUrl;
    QByteArray m_authToken;
    int m_stallTimeout = stallTimeoutMs;
    int m_deadline = deadlineMs;
    QNetworkAccessManager m_network;
};
