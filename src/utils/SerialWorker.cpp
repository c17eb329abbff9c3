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
    // Queued behind every job posted so far, so they all run before the thread ends.
    QObject *context = m_context;
    QMetaObject::invokeMethod(
        context,
        [context] {
            delete context;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

void SerialWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}
