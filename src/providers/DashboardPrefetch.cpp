/*
 * Sends a visitor's "discover" request ahead of the dashboard and hands the result over at most
 * once. start() launches run(), which gives up on a fresh kept reply or a stored user and
 * otherwise leaves the running fetch() in m_reply. take() moves that task into decodeOnceTaken(),
 * so decoding begins only then.
 */
#include "DashboardPrefetch.h"

#include "database/SQLiteDbProvider.h"
#include "providers/DashboardModel.h"
#include "service/ContentService.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <exception>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcDashboard)

DashboardPrefetch::DashboardPrefetch(ContentService &service, Preferences &preferences, SQLiteDbProvider &database,
                                     QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_preferences(preferences)
    , m_database(database)
{
}

void DashboardPrefetch::start(QDateTime now)
{
    if (m_started)
        return;
    m_started = true;
    run(std::move(now));
}

QCoro::Task<> DashboardPrefetch::run(QDateTime now)
{
    QPointer<DashboardPrefetch> self(this);
    try {
        const bool fresh =
            co_await DashboardModel::keptReplyIsFresh(m_preferences, m_service.baseUrl().toString(), std::move(now));
        // This object may be gone after a wait, so self is tested before m_taken is read.
        if (!self || fresh || m_taken)
            co_return;
        const std::optional<Userdata> user = co_await m_database.getUserData();
        if (!self || user || m_taken)
            co_return;
    } catch (const std::exception &error) {
        // The dashboard asks for itself.
        qCWarning(lcDashboard) << "not asking for the dashboard early:" << error.what();
        co_return;
    }
    const QJsonObject request{
        {u"email"_s, ContentService::emailOrNull(std::nullopt)},
        {u"version"_s, u"v2"_s},
    };
    // The task runs from here on without being awaited; a failure stays in it until the taker
    // awaits it.
    m_reply = fetch(request);
}

QCoro::Task<QByteArray> DashboardPrefetch::fetch(QJsonObject request)
{
    QPointer<DashboardPrefetch> self(this);
    // (each step kept in a variable: g++ 12 mishandles temporaries inside co_await)
    QCoro::Task<QByteArray> sending = m_service.send(u"discover"_s, request, this);
    QByteArray body;
    std::exception_ptr failure;
    try {
        body = co_await std::move(sending);
    } catch (...) {
        // Held back so that m_answered is set for a refused request too, then raised again below.
        failure = std::current_exception();
    }
    if (self)
        self->m_answered = true;
    if (failure)
        std::rethrow_exception(failure);
    co_return body;
}

QCoro::Task<DashboardPrefetch::Reply> DashboardPrefetch::decodeOnceTaken(QCoro::Task<QByteArray> fetching)
{
    Reply reply;
    reply.body = co_await std::move(fetching);
    QCoro::Task<DashboardSections> decoding = DashboardModel::decodeAway(reply.body);
    reply.sections = co_await std::move(decoding);
    co_return reply;
}

std::optional<QCoro::Task<DashboardPrefetch::Reply>> DashboardPrefetch::take()
{
    if (m_taken)
        return std::nullopt;
    // Set even when no reply is there yet: if run() is still waiting on the database, this stops
    // it from sending a request beside the dashboard's own.
    m_taken = true;
    if (!m_reply)
        return std::nullopt;
    QCoro::Task<QByteArray> fetching = std::move(*m_reply);
    m_reply.reset();
    return decodeOnceTaken(std::move(fetching));
}
