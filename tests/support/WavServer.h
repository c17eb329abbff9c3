#pragma once

#include "ToneWav.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}


// Serves files from memory on 127.0.0.1 (a free port); other paths get 404. It can close and
// open again on the same port, as a service that goes away and comes back.
class WavServer
{
public:
    explicit WavServer(QHash<QString, QByteArray> files);
    ~WavServer();

    QUrl url(const QString &path) const;
    int requests() const { return m_requests; }

    // Connections are refused from now on.
    void close();
    // Listens again on the same port; false when the port could not be had again.
    bool reopen();

private:
    bool listen(int port);

    const QHash<QString, QByteArray> m_files;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_requests{0};
};
