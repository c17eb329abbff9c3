#pragma once

#include "models/Categories.h"
#include "models/LiveStreams.h"
#include "models/Media.h"
#include "models/MediaListModel.h"
#include "models/Userdata.h"
#include "providers/DashboardPrefetch.h"
#include "providers/DashboardSections.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class ContentService;
class EventBus;
class Preferences;
class StartupState;

// The content of the dashboard tab: the catalogue's categories and the latest and most played
// backing tracks, from one "discover" request. A good reply is kept in the preferences store
// and serves the dashboard, while the program talks to the same service, without a request on
// the calendar day of saving and the six days after it. The reload event asks the service even when the kept reply is fresh.
// Each dashboard page makes its own.
class DashboardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categoriesValue NOTIFY changed)
    // Whether a reply's sections are in place (the dashboard shows nothing before the first).
    Q_PROPERTY(bool hasSections READ hasSections NOTIFY changed)
    // The two media strips; the same list objects for the model's whole life.
    Q_PROPERTY(MediaListModel *latestAudios READ latestAudiosModel CONSTANT)
    Q_PROPERTY(MediaListModel *trendingAudios READ trendingAudiosModel CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    // Preference keys of the kept reply: its body, unchanged, when it was kept (milliseconds
    // since the epoch) and the base address of the service that sent it. A reply kept from
    // another service, or from an unknown one, counts as none.
    static const QString savedResponseKey;
    static const QString savedTimeKey;
    static const QString savedServiceKey;
    // A kept reply older than this many calendar days is asked for again.
    static constexpr qint64 freshDays = 7;

    // The seven lists of a "discover" reply (decoded apart from the model, so that they can be
    // fuzzed without it).
    using Sections = DashboardSections;

    // For QML: the program's services and signed-in user.
    explicit DashboardModel(QObject *parent = nullptr);
    // `clock` gives "now" (the local current time when empty). A visitor's dashboard without a
    // fresh kept reply takes the reply `prefetch` asked for, when it has one. A reply is kept
    // once `startup` holds no pictures (after the first frame). Starts loadItems(false).
    DashboardModel(ContentService &service, Preferences &preferences, EventBus &bus, std::optional<Userdata> user,
                   QObject *parent = nullptr, Clock clock = {}, DashboardPrefetch *prefetch = nullptr,
                   StartupState *startup = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isError() const { return m_isError; }
    QString errorMessage() const { return m_errorMessage; }
    bool hasSections() const { return m_hasSections; }
    const QList<Categories> &categories() const { return m_categories; }
    const QList<Media> &latestAudios() const { return m_latestAudios->items(); }
    const QList<Media> &trendingAudios() const { return m_trendingAudios->items(); }
    MediaListModel *latestAudiosModel() const { return m_latestAudios; }
    MediaListModel *trendingAudiosModel() const { return m_trendingAudios; }

    // Whole local calendar days from `from` to `to`; negative when `from` is later.
    static qint64 daysBetween(const QDateTime &from, const QDateTime &to);
    // Whether the kept reply is from `service` and still fresh at `now` (its body unread).
    static QCoro::Task<bool> keptReplyIsFresh(Preferences &preferences, QString service, QDateTime now);
    // Decodes a reply body on the thread pool (about a millisecond for a whole catalogue);
    // raises ServiceError (Format) in the awaiting thread when any of the seven lists is
    // missing or holds an item that does not decode.
    static QCoro::Task<Sections> decodeAway(QByteArray body);

    // Shows the kept reply when it is fresh and `force` is false; otherwise asks the service.
    QCoro::Task<> loadItems(bool force);

    // Asks the service even when the kept reply is fresh.
    Q_INVOKABLE void reload() { loadItems(true); }
    // After a failure: the kept reply when it is fresh, otherwise the service again.
    Q_INVOKABLE void retry() { loadItems(false); }

signals:
    void changed();

private:
    // The kept reply, when there is one that is fresh at `now` and decodes.
    static QCoro::Task<std::optional<Sections>> savedSections(Preferences &preferences, QString service, QDateTime now);
    // Awaits `early` when given, otherwise asks the service.
    QCoro::Task<> fetchItems(int generation, std::optional<QCoro::Task<DashboardPrefetch::Reply>> early = std::nullopt);
    static QCoro::Task<> storeResponse(Preferences &preferences, StartupState *startup, QString service,
                                       QByteArray body, qint64 savedAtMs);
    void show(Sections sections);
    void setFetchError(const QString &message);

    QVariantList categoriesValue() const;

    ContentService &m_service;
    Preferences &m_preferences;
    DashboardPrefetch *m_prefetch;
    StartupState *m_startup;
    std::optional<Userdata> m_userdata;
    Clock m_clock;
    int m_generation = 0; // only the latest load may change the state
    bool m_isLoading = false;
    bool m_isError = false;
    bool m_hasSections = false;
    QString m_errorMessage;
    QList<Categories> m_categories;
    MediaListModel *m_latestAudios; // children of this object
    MediaListModel *m_trendingAudios;
};
