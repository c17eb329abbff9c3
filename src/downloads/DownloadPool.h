#pragma once

#include "DownloadLimits.h"
#include "DownloadRequest.h"
#include "DownloadWorker.h"

#include <QFuture>
#include <QObject>
#include <deque>
#include <memory>
#include <vector>

class QThread;

// Downloads files on worker threads of their own: at most `workerCount` transfers at once,
// the others wait first in, first out. Each transfer streams into PATH.part through a fixed
// buffer and is renamed to PATH when complete; a resumed transfer asks for the rest with a
// Range header and appends only when the server answers 206 with a Content-Range that starts
// at the bytes already held, otherwise it starts the file over.
class DownloadPool : public QObject
{
    Q_OBJECT

public:
    static constexpr int workerCount = 5;

    explicit DownloadPool(QObject *parent = nullptr);
    explicit DownloadPool(const DownloadLimits &limits, QObject *parent = nullptr);
    ~DownloadPool() override; // stops every transfer (their parts stay) and the workers

    // Starts the workers; the future completes once all of them are ready.
    QFuture<void> start();

    // A new request for `url` into the file `path` (absolute), first in state Queued. The pool
    // keeps it until it has ended; the caller holds it as long as it wants to follow it.
    // Requests for the same file take turns. Call it on the thread the pool lives on.
    std::shared_ptr<DownloadRequest> download(const QUrl &url, const QString &path);

private:
    friend class DownloadRequest;

    // A worker on its thread, and the transfer it runs or is still closing (0: it is free).
    struct Slot
    {
        std::unique_ptr<QThread> thread;
        DownloadWorker *worker = nullptr;
        quint64 transfer = 0;
        QString path; // the file of that transfer
        DownloadRequest *request = nullptr; // null once that request has ended
    };

    void pause(DownloadRequest *request);
    void resume(DownloadRequest *request);
    void cancel(DownloadRequest *request);

    void scheduleLater();
    void schedule();
    void halt(DownloadRequest *request);
    void stopTransfer(DownloadRequest *request);
    void end(DownloadRequest *request, DownloadRequest::State state);
    void onProgressed(Slot &slot, quint64 transfer, qint64 received, qint64 total);
    void onEnded(Slot &slot, quint64 transfer, DownloadWorker::Outcome outcome, const QString &message);

    const DownloadLimits m_limits;
    std::vector<Slot> m_slots; // empty until start()
    QFuture<void> m_ready;
    std::vector<std::shared_ptr<DownloadRequest>> m_requests; // every request not yet ended
    std::deque<DownloadRequest *> m_waiting; // in the order they are to start
    quint64 m_lastTransfer = 0;
    bool m_scheduling = false; // a schedule() is posted
};
