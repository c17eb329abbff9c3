#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class DownloadPool;

// One file transfer handed to the DownloadPool: its address, the file it is written to, and
// its events. It lives on the thread that asked for it; every signal arrives there on a
// later turn of the event loop, in the order the transfer produced them, so a listener
// connected right after DownloadPool::download() still hears the first "queued".
class DownloadRequest : public QObject
{
    Q_OBJECT

public:
    enum class State { Queued, Started, Paused, Resumed, Cancelled, Finished };
    Q_ENUM(State)

    QUrl url() const { return m_url; }
    QString path() const { return m_path; }
    State state() const { return m_state; }
    // Bytes of the file received and its size, as of the last progress (0: none known yet).
    qint64 bytesReceived() const { return m_bytesReceived; }
    qint64 bytesTotal() const { return m_bytesTotal; }
    bool hasEnded() const { return m_state == State::Cancelled || m_state == State::Finished; }

    // Stops the transfer and keeps the part already written; resume() continues from there.
    void pause();
    void resume();
    // Takes a waiting request out of the queue, or stops a running one; reports Cancelled.
    void cancel();

signals:
    void stateChanged(DownloadRequest::State state);
    void progressChanged(double fraction); // 0.0 .. 1.0 of the file received
    // The transfer failed; the request stays as it was (a paused-like stop, the part kept)
    // and resume() tries again from the bytes already written.
    void failed(const QString &message);

private:
    friend class DownloadPool;
    DownloadRequest(DownloadPool *pool, QUrl url, QString path);

    // Where the request is in the pool, apart from the state it reports.
    enum class Phase { Waiting, Running, Idle, Ended };

    // Each event takes effect at once and is delivered on a later turn of the event loop.
    void report(State state);
    void reportProgress(qint64 received, qint64 total);
    void reportFailure(const QString &message);

    DownloadPool *m_pool; // null once the pool is gone
    QUrl m_url;
    QString m_path;
    State m_state = State::Queued;
    Phase m_phase = Phase::Waiting;
    quint64 m_transfer = 0; // its transfer on a worker while running (0: none)
    double m_progress = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = 0;
};
