#include "SerialWorker.h"

#include <QMetaObject>

SerialWorker::SerialWorker(const QString &threadName)
    : m_context(new QObject)
{
    m_thread.setObjectName(threadName);
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

SerialWorker::~SerialWorker()
{
    // Queued behind every job posted so far, so they all run before the thread ends. The
    // context goes only then: deleting it from inside its own queued call would pull it away
    // under the event dispatch that is still using it.
    QMetaObject::invokeMethod(m_context, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_context;
}

void SerialWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}
