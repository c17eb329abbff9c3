#include "DashboardModel.h"

#include "app/AppRegistry.h"
#include "app/EventBus.h"
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "providers/AppStateNotifier.h"
#include "providers/DashboardPrefetch.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>
#include <exception>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDashboard, "tonvela.dashboard")

const QString DashboardModel::savedResponseKey = u"dashboardresponsesaved"_s;
const QString DashboardModel::savedTimeKey = u"timedashboardresponsewassaved"_s;
const QString DashboardModel::savedServiceKey = u"dashboardresponseserviceurl"_s;

namespace {

// The sections of a body, or why it does not decode (raised again in the awaiting thread).
struct Decoded
{
    DashboardSections sections;
    std::exception_ptr failure;
};

Decoded decodeCatching(const QByteArray &body)
{
    Decoded decoded;
    try {
        decoded.sections = DashboardSections::decode(body);
    } catch (...) {
        decoded.failure = std::current_exception();
    }
    return decoded;
}

} // namespace

DashboardModel::DashboardModel(QObject *parent)
    : DashboardModel(AppRegistry::instance()->contentService(), AppRegistry::instance()->preferences(),
                     AppRegistry::instance()->eventBus(), AppRegistry::instance()->appStateNotifier().userdata(),
                     parent, {}, &AppRegistry::instance()->dashboardPrefetch(),
                     &AppRegistry::instance()->startupState())
{
}

DashboardModel::DashboardModel(ContentService &service, Preferences &preferences, EventBus &bus,
                               std::optional<Userdata> user, QObject *parent, Clock clock, DashboardPrefetch *prefetch,
                               StartupState *startup)
    : QObject(parent)
    , m_service(service)
    , m_preferences(preferences)
    , m_prefetch(prefetch)
    , m_startup(startup)
    , m_userdata(std::move(user))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_latestAudios(new MediaListModel(this))
    , m_trendingAudios(new MediaListModel(this))
{
    bus.on<OnReloadHomePage>(this, [this](const OnReloadHomePage &) { loadItems(true); });
    loadItems(false);
}

qint64 DashboardModel::daysBetween(const QDateTime &from, const QDateTime &to)
{
    // Midnight to midnight, in whole hours, so that a day of 23 or 25 hours still counts as one.
    const QDateTime fromDay(from.toLocalTime().date(), QTime(0, 0));
    const QDateTime toDay(to.toLocalTime().date(), QTime(0, 0));
    const qint64 hours = fromDay.secsTo(toDay) / 3600;
    return std::llround(double(hours) / 24.0);
}

QCoro::Task<> DashboardModel::loadItems(bool force)
{
    const int generation = ++m_generation;
    QPointer<DashboardModel> self(this);
    Preferences &preferences = m_preferences;

    if (!force) {
        QCoro::Task<std::optional<Sections>> reading = savedSections(preferences, m_service.baseUrl().toString(), m_clock());
        std::optional<Sections> saved = co_await std::move(reading);
        if (!self || self->m_generation != generation)
            co_return;
        if (saved) {
            // Also ends the loading view of an earlier request, whose outcome is now ignored.
            m_isLoading = false;
            m_isError = false;
            m_errorMessage.clear();
            show(std::move(*saved));
            co_return;
        }
    }

    // A visitor's first dashboard takes the reply asked for as the program started; when it
    // has come already (it is decoded as it is taken), the loading view is not even made.
    std::optional<QCoro::Task<DashboardPrefetch::Reply>> early;
    if (!force && m_prefetch && !m_userdata)
        early = m_prefetch->take();
    if (!early || !m_prefetch->hasAnswered()) {
        m_isLoading = true;
        emit changed();
    }
    fetchItems(generation, std::move(early));
}

QCoro::Task<std::optional<DashboardModel::Sections>> DashboardModel::savedSections(Preferences &preferences,
                                                                                   QString service, QDateTime now)
{
    try {
        if (!co_await keptReplyIsFresh(preferences, std::move(service), std::move(now)))
            co_return std::nullopt;
        const std::optional<QString> body = co_await preferences.getString(savedResponseKey);
        if (!body)
            co_return std::nullopt;
        // A kept body that does not decode (one kept by an older version) is asked for again.
        QCoro::Task<Sections> decoding = decodeAway(body->toUtf8());
        Sections sections = co_await std::move(decoding);
        co_return sections;
    } catch (const std::exception &error) {
        qCWarning(lcDashboard) << "ignoring the kept dashboard reply:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<DashboardModel::Sections> DashboardModel::decodeAway(QByteArray body)
{
    // (each step kept in a variable: g++ 12 mishandles temporaries inside co_await)
    QFuture<Decoded> decoding = QtConcurrent::run(&decodeCatching, std::move(body));
    Decoded decoded = co_await decoding;
    if (decoded.failure)
        std::rethrow_exception(decoded.failure);
    co_return std::move(decoded.sections);
}

QCoro::Task<bool> DashboardModel::keptReplyIsFresh(Preferences &preferences, QString service, QDateTime now)
{
    if (co_await preferences.getString(savedServiceKey) != service)
        co_return false;
    const std::optional<qint64> savedAt = co_await preferences.getInt(savedTimeKey);
    co_return savedAt && daysBetween(QDateTime::fromMSecsSinceEpoch(*savedAt), now) < freshDays;
}

QCoro::Task<> DashboardModel::fetchItems(int generation, std::optional<QCoro::Task<DashboardPrefetch::Reply>> early)
{
    QPointer<DashboardModel> self(this);
    ContentService &service = m_service;
    Preferences &preferences = m_preferences;
    const QJsonObject request{
        {u"email"_s, ContentService::emailOrNull(m_userdata)},
        {u"version"_s, u"v2"_s},
    };

    QByteArray body;
    Sections sections;
    std::optional<QString> failure;
    try {
        if (early) {
            DashboardPrefetch::Reply reply = co_await std::move(*early);
            body = std::move(reply.body);
            sections = std::move(reply.sections);
        } else {
            QCoro::Task<QByteArray> sending = service.send(u"discover"_s, request, this);
            body = co_await std::move(sending);
            QCoro::Task<Sections> decoding = decodeAway(body);
            sections = co_await std::move(decoding);
        }
    } catch (const ServiceError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (failure) {
        setFetchError(*failure);
        co_return;
    }

    // Only a body that decoded (and so is within the service's size limit) is kept: a broken
    // one would otherwise serve the dashboard for a week. Storing completes in the background.
    storeResponse(preferences, m_startup, service.baseUrl().toString(), body, m_clock().toMSecsSinceEpoch());
    m_isLoading = false;
    m_isError = false;
    m_errorMessage.clear();
    show(std::move(sections));
}

QCoro::Task<> DashboardModel::storeResponse(Preferences &preferences, StartupState *startup, QString service,
                                            QByteArray body, qint64 savedAtMs)
{
    // Turning the store, reply and all, into its file's text and writing it does not slow the
    // first frame: on a first start the reply comes just before it.
    if (startup) {
        QCoro::Task<> released = startup->picturesReleased();
        co_await std::move(released);
    }
    try {
        // Made one after the other, the changes reach the store at once and the file in this
        // order: the service is named only once body and time are in place, so a reply left
        // half written (the program stopped) belongs to no service.
        QCoro::Task<> unnaming = preferences.remove(savedServiceKey);
        QCoro::Task<> storing = preferences.setString(savedResponseKey, QString::fromUtf8(body));
        QCoro::Task<> timing = preferences.setInt(savedTimeKey, savedAtMs);
        QCoro::Task<> naming = preferences.setString(savedServiceKey, service);
        co_await std::move(unnaming);
        co_await std::move(storing);
        co_await std::move(timing);
        co_await std::move(naming);
    } catch (const std::exception &error) {
        qCWarning(lcDashboard) << "could not keep the dashboard reply:" << error.what();
    }
}

void DashboardModel::show(Sections sections)
{
    m_categories = std::move(sections.categories);
    m_latestAudios->setItems(sections.latestAudios);
    m_trendingAudios->setItems(sections.trendingAudios);
    m_hasSections = true;
    emit changed();
}

void DashboardModel::setFetchError(const QString &message)
{
    qCWarning(lcDashboard) << "dashboard failed:" << message;
    m_isError = true;
    m_isLoading = false;
    m_errorMessage = message;
    emit changed();
}

QVariantList DashboardModel::categoriesValue() const
{
    return Categories::toVariantList(m_categories);
}
