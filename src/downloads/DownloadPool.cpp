/*
 * Shares a fixed set of worker threads among download requests. The queue, the slots and the
 * requests' phases are handled on the pool's thread; calls to a worker are posted to its thread,
 * and its signals come back as onProgressed() and onEnded(). A request goes from Waiting to
 * Running in schedule(), to Idle when paused or failed, back to Waiting through resume(), and
 * leaves the pool through end(). A slot stays taken until its worker reports the end, even if the
 * request was paused or cancelled long before, and transfer numbers tell late messages from
 * current ones.
 */
#include "DownloadPool.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcDownloads, "tonvela.downloads")

DownloadPool::DownloadPool(QObject *parent)
    : DownloadPool(DownloadLimits{}, parent)
{
}

DownloadPool::DownloadPool(const DownloadLimits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
{
}

DownloadPool::~DownloadPool()
{
    // Each worker drops its transfer and goes with its thread; the parts stay on disk.
    for (Slot &slot : m_slots) {
        DownloadWorker *worker = slot.worker;
        QMetaObject::invokeMethod(
            worker,
            [worker] {
                // The worker is deleted on the thread it lives on, after the calls posted to it
                // earlier. The quit comes last because the thread's event loop runs nothing more
                // after it.
                delete worker;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }
    // Waiting only after every worker was told to go lets them close at the same time.
    for (Slot &slot : m_slots)
        slot.thread->wait();
    // A caller may still hold a request, which must not point to a pool that is gone.
    for (const auto &request : m_requests)
        request->m_pool = nullptr;
}

QFuture<void> DownloadPool::start()
{
    if (!m_slots.empty())
        return m_ready;
    // Shared by the workers' setup calls: the count falls from 5 to 0, and whichever call brings
    // it to 0 completes the future.
    auto ready = std::make_shared<QPromise<void>>();
    auto remaining = std::make_shared<std::atomic<int>>(workerCount);
    ready->start();
    m_ready = ready->future();
    // Sized once and never grown, so the index captured by the connections below stays valid.
    m_slots.resize(workerCount);
    for (int i = 0; i < workerCount; ++i) {
        Slot &slot = m_slots[i];
        slot.thread = std::make_unique<QThread>();
        slot.thread->setObjectName(QStringLiteral("download worker %1").arg(i + 1));
        slot.worker = new DownloadWorker(m_limits);
        slot.worker->moveToThread(slot.thread.get());
        connect(slot.worker, &DownloadWorker::progressed, this,
                [this, i](quint64 transfer, qint64 received, qint64 total) {
                    onProgressed(m_slots[i], transfer, received, total);
                });
        connect(slot.worker, &DownloadWorker::ended, this,
                [this, i](quint64 transfer, DownloadWorker::Outcome outcome, const QString &message) {
                    onEnded(m_slots[i], transfer, outcome, message);
                });
        slot.thread->start();
        // Posted before any begin() can be, so setUp() has run by the time the first transfer
        // reaches the worker.
        QMetaObject::invokeMethod(
            slot.worker,
            [worker = slot.worker, ready, remaining] {
                worker->setUp();
                if (--*remaining == 0)
                    ready->finish();
            },
            Qt::QueuedConnection);
    }
    // Requests made before start() found no slots and are still waiting; this gets them going.
    scheduleLater();
    return m_ready;
}

std::shared_ptr<DownloadRequest> DownloadPool::download(const QUrl &url, const QString &path)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "DownloadPool::download", "called from another thread");
    std::shared_ptr<DownloadRequest> request(new DownloadRequest(this, url, path));
    m_requests.push_back(request);
    m_waiting.push_back(request.get());
    request->report(DownloadRequest::State::Queued);
    // Posted, not called, so the caller has the request in hand before it can be reported as
    // Started.
    scheduleLater();
    return request;
}

// Takes a waiting request out of the queue, or stops its running transfer.
void DownloadPool::halt(DownloadRequest *request)
{
    if (request->m_phase == DownloadRequest::Phase::Waiting)
        std::erase(m_waiting, request);
    else if (request->m_phase == DownloadRequest::Phase::Running)
        stopTransfer(request);
}

void DownloadPool::pause(DownloadRequest *request)
{
    // Nothing to do once ended, or when already paused (an idle request may also have failed).
    if (request->m_phase == DownloadRequest::Phase::Ended
        || (request->m_phase == DownloadRequest::Phase::Idle && request->m_state == DownloadRequest::State::Paused))
        return;
    halt(request);
    request->m_phase = DownloadRequest::Phase::Idle;
    request->report(DownloadRequest::State::Paused);
}

void DownloadPool::resume(DownloadRequest *request)
{
    if (request->m_phase != DownloadRequest::Phase::Idle)
        return;
    // It joins the end of the queue, behind requests that came while it was idle. A failed request
    // is idle too, so this is also how one is tried again.
    request->m_phase = DownloadRequest::Phase::Waiting;
    m_waiting.push_back(request);
    request->report(DownloadRequest::State::Resumed);
    scheduleLater();
}

void DownloadPool::cancel(DownloadRequest *request)
{
    if (request->m_phase == DownloadRequest::Phase::Ended)
        return;
    halt(request);
    // end() also clears the slot's pointer to the request, so what the worker still reports for it
    // is dropped.
    end(request, DownloadRequest::State::Cancelled);
}

void DownloadPool::scheduleLater()
{
    if (m_scheduling)
        return;
    m_scheduling = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a call to scheduleLater() made during schedule() posts another
            // round. Calls made before this point share the one already posted.
            m_scheduling = false;
            schedule();
        },
        Qt::QueuedConnection);
}

// Hands waiting requests to free workers, first come first served. A request waits while a
// transfer to its file runs or is still closing (its own before a pause, or another request's
// for the same file), so that two transfers never write the same part.
void DownloadPool::schedule()
{
    // Reads the slots as they are now, including those filled earlier in the same round. With A, A
    // and B waiting and two free slots, the first A and B start; the second A waits until the
    // first one's slot is free.
    const auto fileFree = [this](const DownloadRequest *request) {
        return std::none_of(m_slots.begin(), m_slots.end(),
                            [request](const Slot &slot) { return slot.transfer != 0 && slot.path == request->m_path; });
    };
    for (Slot &slot : m_slots) {
        if (slot.transfer != 0)
            continue;
        const auto next = std::find_if(m_waiting.begin(), m_waiting.end(), fileFree);
        // Filling slots never frees a file, so if nothing fits this slot, nothing fits the later
        // ones.
        if (next == m_waiting.end())
            return;
        DownloadRequest *request = *next;
        m_waiting.erase(next);
        // Counted up before use, so the first transfer is 1 and 0 keeps meaning a free slot.
        slot.transfer = ++m_lastTransfer;
        slot.path = request->m_path;
        slot.request = request;
        request->m_transfer = slot.transfer;
        request->m_phase = DownloadRequest::Phase::Running;
        // A resumed request stays in state Resumed instead of being reported as Started.
        if (request->m_state == DownloadRequest::State::Queued)
            request->report(DownloadRequest::State::Started);
        qCDebug(lcDownloads) << "transfer" << slot.transfer << "of" << request->m_url << "begins";
        QMetaObject::invokeMethod(
            slot.worker,
            [worker = slot.worker, transfer = slot.transfer, url = request->m_url, path = request->m_path] {
                worker->begin(transfer, url, path);
            },
            Qt::QueuedConnection);
    }
}

// The request no longer runs; its worker stays busy until it has closed the transfer.
void DownloadPool::stopTransfer(DownloadRequest *request)
{
    // A running request carries the number of the slot's transfer; both are cleared together in
    // onEnded(), so the slot is found.
    const auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                                   [request](const Slot &slot) { return slot.transfer == request->m_transfer; });
    Q_ASSERT(slot != m_slots.end());
    QMetaObject::invokeMethod(
        slot->worker, [worker = slot->worker, transfer = slot->transfer] { worker->stop(transfer); },
        Qt::QueuedConnection);
    // The slot still points to the request. Only the number is dropped, so later progress is
    // ignored while onEnded() can still complete the request if its file was finished before the
    // stop arrived.
    request->m_transfer = 0;
}

void DownloadPool::end(DownloadRequest *request, DownloadRequest::State state)
{
    request->m_phase = DownloadRequest::Phase::Ended;
    request->m_pool = nullptr;
    request->report(state);
    for (Slot &slot : m_slots) {
        if (slot.request == request)
            slot.request = nullptr;
    }
    // Found as long as end() runs once per request, which the Ended phase ensures: cancel()
    // returns early on it, and onEnded() no longer finds the request in its slot.
    const auto held = std::find_if(m_requests.begin(), m_requests.end(),
                                   [request](const auto &kept) { return kept.get() == request; });
    // Kept until its last event has been delivered (posted after that event).
    QMetaObject::invokeMethod(this, [kept = std::move(*held)] {}, Qt::QueuedConnection);
    m_requests.erase(held);
}

void DownloadPool::onProgressed(Slot &slot, quint64 transfer, qint64 received, qint64 total)
{
    // Progress posted before a pause arrives after it, when the request's number is 0 and no
    // longer matches.
    if (slot.request && slot.request->m_transfer == transfer)
        slot.request->reportProgress(received, total);
}

void DownloadPool::onEnded(Slot &slot, quint64 transfer, DownloadWorker::Outcome outcome, const QString &message)
{
    Q_ASSERT(slot.transfer == transfer);
    DownloadRequest *request = slot.request;
    // The slot is freed before anything else, so the schedule() at the end can use it and its file
    // again.
    slot.transfer = 0;
    slot.request = nullptr;
    if (request) {
        const bool current = request->m_transfer == transfer; // else it was paused meanwhile
        if (current)
            request->m_transfer = 0;
        // The request may have been paused and also resumed while the worker was closing, in which
        // case it is in the queue and would be downloaded a second time if left there.
        if (outcome == DownloadWorker::Outcome::Finished) {
            // Also when it was paused just as it completed: the file is in place.
            std::erase(m_waiting, request);
            // The last progress may have been dropped during a pause, so the full amount is
            // reported before Finished.
            if (request->m_progress < 1.0)
                request->reportProgress(request->m_bytesTotal, request->m_bytesTotal);
            qCDebug(lcDownloads) << "transfer" << transfer << "of" << request->m_url << "finished";
            end(request, DownloadRequest::State::Finished);
        } else if (current) {
            qCWarning(lcDownloads) << "download of" << request->m_url << "failed:" << message;
            // Idle and still kept by the pool, so resume() can take it up. An end that is neither
            // finished nor current is the result of a pause and needs no report.
            request->m_phase = DownloadRequest::Phase::Idle;
            request->reportFailure(message);
        }
    }
    // Needed even when the request is gone: a waiting request may have been held back by this slot
    // or by its file.
    schedule();
}
