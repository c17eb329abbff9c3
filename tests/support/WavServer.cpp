/*
 * Runs an HTTP server on a thread of its own, answering from a fixed map and counting requests,
 * those answered with 404 included. The port is bound before the thread starts. Closing stops the
 * server, joins the thread and only then frees the server, which the thread uses through a plain
 * pointer.
 */
#include "WavServer.h"

#include <QtEndian>
#include <chrono>
#include <cmath>
#include <httplib.h>

WavServer::WavServer(QHash<QString, QByteArray> files)
    : m_files(std::move(files))
{
    listen(0);
}

WavServer::~WavServer()
{
    close();
}

QUrl WavServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

bool WavServer::listen(int port)
{
    m_server = std::make_unique<httplib::Server>();
    // One request per connection: no idle connection holds a server thread, so closing is quick.
    m_server->set_keep_alive_max_count(1);
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        const QString path = QString::fromStdString(request.path);
        ++m_requests;
        if (!m_files.contains(path)) {
            response.status = 404;
            return;
        }
        const QByteArray &body = m_files[path];
        response.set_content(body.constData(), size_t(body.size()), "audio/x-wav");
    });
    // Only a free-port request stores the port; reopen() passes the stored number back, so earlier
    // URLs stay valid.
    if (port == 0)
        m_port = m_server->bind_to_any_port("127.0.0.1");
    else if (!m_server->bind_to_port("127.0.0.1", port))
        return false;
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // Waits until the server runs, so that a close() right after this has a running server to
    // stop.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WavServer::close()
{
    if (!m_server)
        return;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

bool WavServer::reopen()
{
    close();
    return listen(m_port);
}
