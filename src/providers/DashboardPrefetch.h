#pragma once

#include "providers/DashboardSections.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <exception>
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

    // The reply asked for early: its body and its sections, decoded away from the interface
    // thread as soon as the body has come.
    struct Reply
    {
        QByteArray body;
        DashboardSections sections;
    };

    // For a visitor's dashboard: the reply asked for early (or its failure, or that its body
    // does not decode, when it is awaited; isReady() once it has come and is decoded), once.
    // Empty when none was asked for, or it was taken already; a request that has not gone out
    // yet then never goes.
    std::optional<QCoro::Task<Reply>> take();

private:
    QCoro::Task<> run(QDateTime now);
    QCoro::Task<Reply> fetch(QJsonObject request);
    struct Decoded
    {
        DashboardSections sections;
        std::exception_ptr failure;
    };
    static Decoded decode(QByteArray body);

    ContentService &m_service;
    Preferences &m_preferences;
    SQLiteDbProvider &m_database;
    bool m_started = false;
    bool m_taken = false;
    std::optional<QCoro::Task<Reply>> m_reply;
};
