#pragma once

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Whether a file exists, looked at off the interface thread (a folder may be on a slow disk
// or a network mount). ask() answers later with answered(), for the last question only.
class FileProbe : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void ask(const QUrl &file);

signals:
    // `exists` is true for a folder too: a file cannot be written there either.
    void answered(const QUrl &file, bool exists);

private:
    QCoro::Task<> probe(QUrl file, quint64 question);

    quint64 m_questions = 0;
};
