#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per home folder. The first start listens on a local socket named after
// the user's configuration folder; a later start finds it there, asks it to show its window
// and ends. Separate home folders (tests, other users) are separate programs.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `socketName` is where the programs meet; by default one per configuration folder.
    explicit SingleInstance(QString socketName = defaultSocketName(), QObject *parent = nullptr);

    // True when a running program took over (it was asked to show itself, and this start
    // should end); false when none is running.
    bool handOver();
    // Answers later starts from now on. Making the socket takes a few milliseconds (a private
    // folder is made, the socket bound there and moved into place): the first start does it
    // while it waits for something else.
    void listen();

    static QString defaultSocketName();

signals:
    // A later start asked to see this program.
    void activated();

private:
    QString m_socketName;
    QLocalServer m_server;
};
