#pragma once

#include <QByteArray>
#include <QHash>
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

// Serves files from memory on 127.0.0.1 (a free port) the way a download peer may behave:
// answering a single byte range with 206 or ignoring it, slowly, breaking off, failing.
// It logs the Range header of every request. Other paths get 404.
class DownloadServer
{
public:
    struct Behaviour
    {
        int status = 0; // answer this status with a short text instead of the file (0: the file)
        bool ignoreRange = false; // answer a range with 200 and the whole file
        qint64 rangeFrom = -1; // answer a range with 206 from this byte instead of the one asked for
        qint64 dropAfter = -1; // close the connection after this many bytes of the body
        // Send this many bytes more than announced: past Content-Length in a 200, past the end
        // that Content-Range names in a 206.
        int extraBytes = 0;
        int chunkDelayMs = 0; // pause before each chunk of 16 KiB (read again while waiting)
    };

    DownloadServer();
    ~DownloadServer();

    void serve(const QString &path, const QByteArray &body, const Behaviour &behaviour);
    void setBehaviour(const QString &path, const Behaviour &behaviour);
    QUrl url(const QString &path) const;

    // The Range header of each request for `path`, oldest first ("" when it had none).
    QList<QByteArray> ranges(const QString &path) const;
    int sending() const { return m_sending; } // bodies being sent now
    int busiest() const { return m_busiest; } // the most bodies sent at once so far

private:
    Behaviour behaviour(const QString &path) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_sending = 0;
    std::atomic<int> m_busiest = 0;
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_bodies;
    QHash<QString, Behaviour> m_behaviours;
    QHash<QString, QList<QByteArray>> m_ranges;
};
