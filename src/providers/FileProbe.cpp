/*
 * Looks a path up on a pool thread and emits the answer once the wait ends, unless a newer
 * question raised the counter or the object is gone.
 */
#include "FileProbe.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

void FileProbe::ask(const QUrl &file)
{
    probe(file, ++m_questions);
}

QCoro::Task<> FileProbe::probe(QUrl file, quint64 question)
{
    QPointer<FileProbe> self(this);
    const QString path = file.toLocalFile();
    QFuture<bool> looking = QtConcurrent::run([path] { return !path.isEmpty() && QFileInfo::exists(path); });
    const bool exists = co_await looking;
    if (self && m_questions == question)
        emit answered(file, exists);
}
