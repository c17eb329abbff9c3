/*
 * Launches the server program and learns its address from what it prints, so that nothing has to
 * agree on a port beforehand. start() must succeed before base() is of use; stop(), also run by
 * the destructor, ends the child and may be called repeatedly.
 */
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

// The service as a child process: started with --port 0, its port read from the first line.
class DevServerProcess
{
public:
    // Returns the milliseconds until the server said where it listens, or -1.
    qint64 start(const QString &dataDir, QString *error, const QStringList &moreOptions = {})
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        m_process->start(QStringLiteral(TONVELA_DEVSERVER),
                         QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir} + moreOptions);
        // Waits in slices of 500 ms, at most about 30 s in all, and gives up early once the
        // process has ended or could not be started.
        while (!m_process->canReadLine() && timer.elapsed() < 30000) {
            if (!m_process->waitForReadyRead(500) && m_process->state() == QProcess::NotRunning)
                break;
        }
        const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
        const auto match = QRegularExpression(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:(\\d+))$")).match(line);
        if (!match.hasMatch()) {
            *error = QStringLiteral("first line was \"%1\"").arg(line);
            return -1;
        }
        m_base = QUrl(match.captured(1));
        return timer.elapsed();
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        // Asks politely first; a child still running after 5 s is killed.
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
        m_process.reset();
    }

    ~DevServerProcess() { stop(); }

    QUrl base() const { return m_base; }

private:
    std::unique_ptr<QProcess> m_process;
    QUrl m_base;
};

