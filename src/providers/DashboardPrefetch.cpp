#include "DashboardPrefetch.h"

#include "database/SQLiteDbProvider.h"
#include "providers/DashboardModel.h"
#include "service/ContentService.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent>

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
    m_reply = fetch(request);
}

QCoro::Task<DashboardPrefetch::Reply> DashboardPrefetch::fetch(QJsonObject request)
{
    // (each step kept in a variable: g++ 12 mishandles temporaries inside co_await)
    QCoro::Task<QByteArray> sending = m_service.send(u"discover"_s, request, this);
    Reply reply;
    reply.body = co_await std::move(sending);
    // Decoded on the thread pool while the interface loads, rather than on the interface
    // thread as it builds the dashboard (about a millisecond for a whole catalogue's reply).
    QFuture<Decoded> decoding = QtConcurrent::run(&DashboardPrefetch::decode, reply.body);
    Decoded decoded = co_await decoding;
    if (decoded.failure)
        std::rethrow_exception(decoded.failure);
    reply.sections = std::move(decoded.sections);
    co_return reply;
}

DashboardPrefetch::Decoded DashboardPrefetch::decode(QByteArray body)
{
    Decoded decoded;
    try {
        decoded.sections = DashboardSections::decode(body);
    } catch (...) {
        decoded.failure = std::current_exception(); // raised again on the interface thread
    }
    return decoded;
}

std::optional<QCoro::Task<DashboardPrefetch::Reply>> DashboardPrefetch::take()
{
    if (m_taken)
        return std::nullopt;
    m_taken = true;
    return std::exchange(m_reply, std::nullopt);
}
