#pragma once

#include "DownloadLimits.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One transfer at a time, on the thread the worker lives on: streams a URL into PATH.part
// through a fixed buffer and renames it to PATH when complete. Every method but the
// constructor runs on the worker's thread. Each transfer that begins ends with exactly one
// `ended`, whether it finished, failed or was stopped.
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Finished, Failed, Stopped };
    Q_ENUM(Outcome)

    explicit DownloadWorker(const DownloadLimits &limits);
    ~DownloadWorker() override; // drops a running transfer without a report; its part stays

    // Creates the network access manager, which must live on the worker's thread.
    void setUp();
    void begin(quint64 transfer, const QUrl &url, const QString &path);
    // Ends `transfer` if it is still running here (Outcome::Stopped); its part stays.
    void stop(quint64 transfer);

signals:
    void progressed(quint64 transfer, qint64 received, qint64 total); // bytes of the file
    void ended(quint64 transfer, DownloadWorker::Outcome outcome, const QString &message);

private:
    void sendRequest();
    bool acceptReply();
    bool restartPartHere();
    bool restartFromZero();
    void readBody();
    void onFinished();
    void complete();
    void reportProgress();
    void fail(const QString &message);
    void end(Outcome outcome, const QString &message = {});
    void dropReply();

    const DownloadLimits m_limits;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer m_stallTimer;
    QFile m_part;
    std::unique_ptr<char[]> m_buffer;

    // The running transfer (0: none).
    quint64 m_transfer = 0;
    QUrl m_url;
    QString m_path;
    qint64 m_held = 0; // bytes of the part when the request was sent
    bool m_accepted = false; // the reply's status and headers were checked
    bool m_restarted = false; // the part was already started over once in this transfer
    qint64 m_written = 0; // bytes in the part now
    qint64 m_end = -1; // the size the part reaches with this reply's body (-1: unknown)
    int m_percent = -1; // last whole percent reported
};
