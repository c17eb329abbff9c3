/*
 * Runs a local HTTP server on its own thread, while the test's thread changes the script and reads
 * the log. Each GET or POST is logged, matched to a scripted reply and then answered. The replies
 * and the log are shared between threads and used only under m_mutex, and readers get copies.
 */
#include "FakeContentService.h"

#include <QJsonDocument>
#include <httplib.h>

QJsonObject FakeContentService::Request::envelope() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeContentService::FakeContentService()
    : m_server(std::make_unique<httplib::Server>())
{
    // Runs on the server's threads, and for several requests at once.
    const auto handle = [this](const httplib::Request &request, httplib::Response &response) {
        Reply reply{404, QByteArrayLiteral("{\"error\":\"not scripted\"}"), 0};
        {
            // The lock ends with this block, before the delay, so a slow reply holds up neither
            // other requests nor the test. The request is logged first, so it counts before its
            // answer is sent.
            std::lock_guard lock(m_mutex);
            const QString path = QString::fromStdString(request.path);
            m_requests.append({QString::fromStdString(request.method), path,
                               QByteArray::fromStdString(request.body),
                               QByteArray::fromStdString(request.get_header_value("Content-Type")),
                               QByteArray::fromStdString(request.get_header_value("Authorization")),
                               std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count()});
            // "/tonvela/a/b" gives "a/b". "/media/a/b" gives the same, hence the prefix test
            // below. An endpoint's reply wins over a file served at the same path.
            const QString endpoint = path.section(QLatin1Char('/'), 2);
            if (path.startsWith(QLatin1String("/tonvela/")) && m_replies.contains(endpoint))
                reply = m_replies.value(endpoint);
            else if (m_files.contains(path))
                reply = m_files.value(path);
        }
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        response.status = reply.status;
        for (const auto &[name, value] : std::as_const(reply.headers))
            response.set_header(name.toStdString(), value.toStdString());
        if (reply.endlessPauseMs < 0) {
            response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        // The provider runs after this handler has returned, so it holds its own copy of the
        // reply. Returning false ends the body.
        response.set_content_provider(reply.contentType.toStdString(),
                                              [this, reply](size_t, httplib::DataSink &sink) {
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(reply.endlessPauseMs));
                                                  return !m_stopping && sink.write(reply.body.constData(), reply.body.size());
                                              });
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing on a server that is not yet running, so a destructor called too early
    // would wait in join() for good.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeContentService::~FakeContentService()
{
    // Set before stop(), since join() also waits for endless bodies, which end only on this flag
    // or a failed write.
    m_stopping = true;
    m_server->stop();
    m_thread.join();
}

QUrl FakeContentService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeContentService::answer(const QString &endpoint, const Reply &reply)
{
    // Replaces any earlier reply for the endpoint; a request already matched keeps its copy.
    std::lock_guard lock(m_mutex);
    m_replies.insert(endpoint, reply);
}

void FakeContentService::serve(const QString &path, const Reply &reply)
{
    std::lock_guard lock(m_mutex);
    m_files.insert(path, reply);
}

QList<FakeContentService::Request> FakeContentService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<FakeContentService::Request> FakeContentService::requestsTo(const QString &endpoint) const
{
    QList<Request> out;
    // requests() takes the mutex, which is not recursive, so it must not be held here.
    for (const Request &request : requests()) {
        if (request.path == QStringLiteral("/tonvela/") + endpoint)
            out.append(request);
    }
    return out;
}

QList<FakeContentService::Request> FakeContentService::requestsFor(const QString &path) const
{
    QList<Request> out;
    for (const Request &request : requests()) {
        if (request.path == path)
            out.append(request);
    }
    return out;
}

FakeContentService::Request FakeContentService::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? Request{} : m_requests.last();
}
