#pragma once

#include "providers/DashboardSections.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <optional>

class ContentService;
class Preferences;
class SQLiteDbProvider;

// The dashboard's "discover" reply, asked for as the program starts, while its window and
// first screen are still being made: on a first start (or once the kept reply is a week old)
// the dashboard then waits for no request of its own. Only a visitor's dashboard is asked for
// early (no user stored): a signed-in user's request waits for the user and their token. The
// first dashboard takes the reply; later ones, and reloads, ask the service themselves.
class DashboardPrefetch : public QObject
{
    Q_OBJECT

public:
    DashboardPrefetch(ContentService &service, Preferences &preferences, SQLiteDbProvider &database,
                      QObject *parent = nullptr);

    // Asks the service unless a fresh kept reply will serve the dashboard at `now` or a user
    // is stored. Once; later calls do nothing.
    void start(QDateTime now = QDateTime::currentDateTime());

    // The reply asked for early: its body and its sections. The body is decoded on the thread
    // pool once taken, not as it comes: it comes while the interface's types load, which need
    // both processors, and it is taken while the screens are built, when one of them is free.
    struct Reply
    {
        QByteArray body;
        DashboardSections sections;
    };

    // For a visitor's dashboard: the reply asked for early (or its failure, or that its body
    // does not decode, when it is awaited), once. Empty when none was asked for, or it was
    // taken already; a request that has not gone out yet then never goes.
    std::optional<QCoro::Task<Reply>> take();
    // Whether the service has answered the request asked for early (or refused it).
    bool hasAnswered() const { return m_answered; }

private:
    QCoro::Task<> run(QDateTime now);
    QCoro::Task<QByteArray> fetch(QJsonObject request);
    static QCoro::Task<Reply> decodeOnceTaken(QCoro::Task<QByteArray> fetching);

    ContentService &m_service;
    Preferences &m_preferences;
    SQLiteDbProvider &m_database;
    bool m_started = false;
    bool m_taken = false;
    bool m_answered = false;
    std::optional<QCoro::Task<QByteArray>> m_reply;
};
