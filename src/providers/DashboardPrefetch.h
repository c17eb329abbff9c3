#pragma once

#include <QCoroTask>
#include <QDateTime>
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

    // For a visitor's dashboard: the reply asked for early (its body, or its failure when it
    // is awaited; isReady() once it has come), once. Empty when none was asked for, or it was
    // taken already; a request that has not gone out yet then never goes.
    std::optional<QCoro::Task<QByteArray>> take();

private:
    QCoro::Task<> run(QDateTime now);

    ContentService &m_service;
    Preferences &m_preferences;
    SQLiteDbProvider &m_database;
    bool m_started = false;
    bool m_taken = false;
    std::optional<QCoro::Task<QByteArray>> m_reply;
};
