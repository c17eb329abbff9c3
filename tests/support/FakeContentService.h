#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A scripted content service: a real HTTP server on 127.0.0.1 (a free port) that records
// every request and answers each endpoint from a script. Unscripted paths get 404.
class FakeContentService
{
public:
    struct Request
    {
        QString method;
        QString path;
        QByteArray body;
        QByteArray contentType; // the Content-Type header as sent, empty when absent
        QByteArray authorization; // the Authorization header as sent, empty when absent
        qint64 receivedUs = 0; // when it came, in microseconds since the epoch (system clock)
        QJsonObject envelope() const; // the parsed body (empty when not a JSON object)
        QJsonObject data() const { return envelope().value(QStringLiteral("data")).toObject(); }
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0; // wait this long before answering
        QByteArray contentType = QByteArrayLiteral("application/json");
        // Further header lines, such as {"Location", address} for a redirect.
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        // The body is sent again and again, without end, until the peer goes away, with a
        // pause of this many milliseconds before each repetition (-1: sent once, as usual).
        // Such a body has no length and is not chunked: it would end with the connection.
        int endlessPauseMs = -1;
    };

    FakeContentService();
    ~FakeContentService();

    QUrl baseUrl() const;
    // Answers requests to /tonvela/<endpoint> with `reply` from now on.
    void answer(const QString &endpoint, const Reply &reply);
    void answer(const QString &endpoint, const QByteArray &body) { answer(endpoint, Reply{200, body, 0}); }

    // Answers requests to `path` (a whole path, such as "/media/covers/1.png") with `reply`.
    void serve(const QString &path, const Reply &reply);

    QList<Request> requests() const;
    // The requests made to /tonvela/<endpoint>, oldest first.
    QList<Request> requestsTo(const QString &endpoint) const;
    // The requests made to `path` (a whole path), oldest first.
    QList<Request> requestsFor(const QString &path) const;
    Request lastRequest() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping = false; // ends endless bodies
    int m_port = 0;
    mutable std::mutex m_mutex;
    QHash<QString, Reply> m_replies;
    QHash<QString, Reply> m_files; // by whole path
    QList<Request> m_requests;
};
