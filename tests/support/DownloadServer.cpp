/*
 * Runs an HTTP server on a thread of its own and answers GET requests from bodies held in memory,
 * misbehaving as the script for each path says. A request is logged, its body and behaviour are
 * copied under the mutex, and the body then goes out in chunks through a content provider that
 * looks the behaviour up again for each chunk. Tests can therefore slow down or break a transfer
 * that is already running. The maps are shared between the test's thread and the library's
 * workers, so they are touched only under the mutex.
 */
#include "DownloadServer.h"

#include <QRegularExpression>
#include <chrono>
#include <httplib.h>

namespace {
constexpr qint64 chunkBytes = 16 * 1024;
}

DownloadServer::DownloadServer()
    : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection, and threads enough for every worker of the pool and more.
    m_server->set_keep_alive_max_count(1);
    m_server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Ranges are answered below, as each behaviour says, not by the library.
    m_server->set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        // Only the parsed ranges go; the Range header stays, and the GET handler reads it from
        // there.
        const_cast<httplib::Request &>(request).ranges.clear(); // a local of the library's, not const
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        const QString path = QString::fromStdString(request.path);
        const QByteArray range = QByteArray::fromStdString(request.get_header_value("Range"));
        QByteArray body;
        Behaviour how;
        {
            std::lock_guard lock(m_mutex);
            // Logged before the lookup, so requests that end in 404 or a scripted failure are in
            // the log too.
            m_ranges[path].append(range);
            if (!m_bodies.contains(path)) {
                response.status = 404;
                return;
            }
            body = m_bodies.value(path);
            how = m_behaviours.value(path);
        }
        if (how.status != 0) {
            response.status = how.status;
            response.set_content("failing on purpose", "text/plain");
            return;
        }
        // Only an open-ended range such as "bytes=40000-" counts; "bytes=0-99" or no header gets a
        // 200 with the whole file.
        static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-$"));
        const auto asked = pattern.match(QString::fromLatin1(range));
        qint64 from = 0;
        response.status = 200;
        if (asked.hasMatch() && !how.ignoreRange) {
            from = how.rangeFrom >= 0 ? how.rangeFrom : asked.captured(1).toLongLong();
            if (from >= body.size()) {
                response.status = 416;
                response.set_header("Content-Range", "bytes */" + std::to_string(body.size()));
                return;
            }
            response.status = 206;
            // With a body of 100000 bytes, from 40000 and extraBytes 10, the header says "bytes
            // 40000-99989/100000" while 60000 bytes are sent, ten past the named end. A 200 has no
            // such header, so there the extra bytes are appended to the body.
            const qint64 last = body.size() - 1 - how.extraBytes;
            response.set_header("Content-Range", "bytes " + std::to_string(from) + '-' + std::to_string(last) + '/'
                                                     + std::to_string(body.size()));
        }
        const qint64 length = body.size() - from;
        const int extraBytes = response.status == 200 ? how.extraBytes : 0;
        // Counted until the library releases the provider, whether or not the whole body went out.
        const int now = ++m_sending;
        // Raises the maximum without a lock: a failed exchange reloads `busiest`, and the loop
        // ends once another thread has stored a value at least as high.
        for (int busiest = m_busiest; now > busiest && !m_busiest.compare_exchange_weak(busiest, now);) {
        }
        response.set_content_provider(
            size_t(length), "application/octet-stream",
            [this, path, body, from, length, extraBytes](size_t offset, size_t, httplib::DataSink &sink) {
                const auto waitStart = std::chrono::steady_clock::now();
                Behaviour how = behaviour(path);
                // Sleeps in steps of 5 ms so that a new delay, or the destructor's flag, takes
                // effect in the middle of a wait.
                while (!m_stopping && std::chrono::steady_clock::now() - waitStart < std::chrono::milliseconds(how.chunkDelayMs)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    how = behaviour(path);
                }
                if (m_stopping)
                    return false;
                qint64 count = std::min(chunkBytes, length - qint64(offset));
                // Counted from the first byte sent, not from the start of the file: with dropAfter
                // 20000 the first chunk sends 16384 bytes, the second 3616, and then the transfer
                // ends.
                if (how.dropAfter >= 0 && qint64(offset) + count >= how.dropAfter) {
                    count = how.dropAfter - qint64(offset);
                    if (count > 0)
                        sink.write(body.constData() + from + offset, size_t(count));
                    return false; // the connection closes
                }
                QByteArray chunk = body.mid(from + qint64(offset), count);
                // The extra bytes must ride on the last chunk, since the library asks for no more
                // once `length` is reached.
                if (qint64(offset) + count == length)
                    chunk.append(QByteArray(extraBytes, 'x'));
                return sink.write(chunk.constData(), size_t(chunk.size()));
            },
            [this](bool) { --m_sending; });
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Returns only when the server runs, so a test can connect at once.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DownloadServer::~DownloadServer()
{
    // Set before stopping: a worker still waiting out a long chunk delay would hold up the join.
    m_stopping = true;
    m_server->stop();
    m_thread.join();
}

void DownloadServer::serve(const QString &path, const QByteArray &body, const Behaviour &behaviour)
{
    std::lock_guard lock(m_mutex);
    m_bodies.insert(path, body);
    m_behaviours.insert(path, behaviour);
}

void DownloadServer::setBehaviour(const QString &path, const Behaviour &behaviour)
{
    std::lock_guard lock(m_mutex);
    // Leaves the body alone; a path without one still gets 404.
    m_behaviours.insert(path, behaviour);
}

QUrl DownloadServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<QByteArray> DownloadServer::ranges(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    return m_ranges.value(path);
}

DownloadServer::Behaviour DownloadServer::behaviour(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    return m_behaviours.value(path);
}
