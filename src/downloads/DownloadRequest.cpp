/*
 * Pause, resume and cancel are handed to the pool and do nothing once m_pool is null, while the
 * report methods store an event's values first and only then queue its signal.
 */
#include "DownloadRequest.h"

#include "DownloadPool.h"

DownloadRequest::DownloadRequest(DownloadPool *pool, QUrl url, QString path)
    : m_pool(pool)
    , m_url(std::move(url))
    , m_path(std::move(path))
{
}

void DownloadRequest::pause()
{
    if (m_pool)
        m_pool->pause(this);
}

void DownloadRequest::resume()
{
    if (m_pool)
        m_pool->resume(this);
}

void DownloadRequest::cancel()
{
    if (m_pool)
        m_pool->cancel(this);
}

void DownloadRequest::report(State state)
{
    m_state = state;
    // The state is captured by value, so listeners get the one this event carried even if m_state
    // has changed again by then.
    QMetaObject::invokeMethod(this, [this, state] { emit stateChanged(state); }, Qt::QueuedConnection);
}

void DownloadRequest::reportProgress(qint64 received, qint64 total)
{
    // A file of unknown size counts as complete once it is.
    const double fraction = total > 0 ? double(received) / double(total) : 1.0;
    m_bytesReceived = received;
    m_bytesTotal = total;
    m_progress = fraction;
    QMetaObject::invokeMethod(this, [this, fraction] { emit progressChanged(fraction); }, Qt::QueuedConnection);
}

void DownloadRequest::reportFailure(const QString &message)
{
    // m_state is left alone, so a failure does not make hasEnded() true.
    QMetaObject::invokeMethod(this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
}
