/*
 * Builds and owns the objects shared by the whole program and hands them out by reference. The
 * constructor makes the services at once, while the models, theme and audio engine are made by
 * their accessors on first use, and an accessor first makes whatever its object depends on. Those
 * objects keep using the services, so the destructor takes them down in a fixed order before the
 * services go. A separate static pointer, which owns nothing, lets code without a registry at hand
 * find the running one.
 */
#include "AppRegistry.h"

#include "AppSettings.h"
#include "AppThemeData.h"
#include "providers/AppStateNotifier.h"
#include "EventBus.h"
#include "Preferences.h"
#include "StartupState.h"
#include "audio/AudioEngine.h"
#include "providers/AudioPlayerModel.h"
#include "TextStyles.h"
#include "TokenStore.h"
#include "database/SQLiteDbProvider.h"
#include "downloads/DownloadPool.h"
#include "providers/BookmarksModel.h"
#include "providers/DashboardPrefetch.h"
#include "providers/DownloadsModel.h"
#include "providers/PlaylistsModel.h"
#include "service/ActionSender.h"
#include "service/ContentService.h"

#include <QStandardPaths>

namespace {
// Null until setInstance() is called; the caller of that method keeps ownership of the registry.
AppRegistry *current = nullptr;
}

// Passes a null pool on, which makes downloadPool() create and start one when it is first needed.
AppRegistry::AppRegistry(std::unique_ptr<AppSettings> settings, AudioEngineFactory audioEngine)
    : AppRegistry(std::move(settings), std::move(audioEngine), nullptr)
{
}

// Members are initialised in the order the header declares them, whatever the order here. The
// settings must stay ahead of the objects that read the service address, and the content service,
// preferences and database ahead of those built on them. The parameter has been moved from, so the
// address is read through m_settings.
AppRegistry::AppRegistry(std::unique_ptr<AppSettings> settings, AudioEngineFactory audioEngine,
                         std::unique_ptr<DownloadPool> downloadPool)
    : m_settings(std::move(settings))
    , m_preferences(std::make_unique<Preferences>())
    , m_database(std::make_unique<SQLiteDbProvider>())
    , m_contentService(std::make_unique<ContentService>(m_settings->serviceUrl()))
    , m_tokenStore(std::make_unique<TokenStore>(
          m_settings->serviceUrl(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sign-in")))
    , m_actionSender(std::make_unique<ActionSender>(*m_contentService))
    , m_eventBus(std::make_unique<EventBus>(nullptr))
    , m_dashboardPrefetch(std::make_unique<DashboardPrefetch>(*m_contentService, *m_preferences, *m_database))
    , m_startupState(std::make_unique<StartupState>(*m_preferences))
    , m_downloadPool(std::move(downloadPool))
    , m_audioEngineFactory(std::move(audioEngine))
{
}

// State objects go first: they may still use the services while they are torn down.
AppRegistry::~AppRegistry()
{
    // Users go before what they were built on: text styles before the theme, the theme before the
    // notifier, and the player model before its engine. The download pool and the services are
    // members destroyed after this body, so they outlive the downloads model.
    m_textStyles.reset();
    m_downloadsModel.reset();
    m_audioPlayerModel.reset();
    m_playlistsModel.reset();
    m_bookmarksModel.reset();
    m_audioEngine.reset();
    m_appThemeData.reset();
    m_appStateNotifier.reset();
    m_startupState.reset();
    // Another registry may have been set meanwhile; its pointer is left alone.
    if (current == this)
        current = nullptr;
}

AppRegistry *AppRegistry::instance() { return current; }
void AppRegistry::setInstance(AppRegistry *registry) { current = registry; }

AppSettings &AppRegistry::settings() { return *m_settings; }
Preferences &AppRegistry::preferences() { return *m_preferences; }
SQLiteDbProvider &AppRegistry::database() { return *m_database; }
ContentService &AppRegistry::contentService() { return *m_contentService; }
ActionSender &AppRegistry::actionSender() { return *m_actionSender; }
EventBus &AppRegistry::eventBus() { return *m_eventBus; }
DashboardPrefetch &AppRegistry::dashboardPrefetch() { return *m_dashboardPrefetch; }
StartupState &AppRegistry::startupState() { return *m_startupState; }

DownloadPool &AppRegistry::downloadPool()
{
    // A pool given to the constructor is returned as it is, without being started here.
    if (!m_downloadPool) {
        m_downloadPool = std::make_unique<DownloadPool>();
        // Blocks the first caller until the start has finished, so nobody receives a pool that is
        // still starting.
        m_downloadPool->start().waitForFinished();
    }
    return *m_downloadPool;
}

DownloadsModel &AppRegistry::downloadsModel()
{
    // The first lookup also creates and starts the pool if there is none yet.
    if (!m_downloadsModel)
        m_downloadsModel = std::make_unique<DownloadsModel>(downloadPool(), *m_database, *m_preferences, *m_eventBus);
    return *m_downloadsModel;
}

AppStateNotifier &AppRegistry::appStateNotifier()
{
    if (!m_appStateNotifier)
        m_appStateNotifier =
            std::make_unique<AppStateNotifier>(*m_preferences, *m_database, *m_contentService, m_tokenStore.get());
    return *m_appStateNotifier;
}

BookmarksModel &AppRegistry::bookmarksModel()
{
    if (!m_bookmarksModel)
        m_bookmarksModel = std::make_unique<BookmarksModel>(*m_database, *m_contentService);
    return *m_bookmarksModel;
}

PlaylistsModel &AppRegistry::playlistsModel()
{
    if (!m_playlistsModel)
        m_playlistsModel = std::make_unique<PlaylistsModel>(*m_database, *m_eventBus, *m_contentService);
    return *m_playlistsModel;
}

AppThemeData &AppRegistry::appThemeData()
{
    // Looking up the theme first makes the notifier it follows, and textStyles() in turn goes
    // through here.
    if (!m_appThemeData)
        m_appThemeData = std::make_unique<AppThemeData>(appStateNotifier());
    return *m_appThemeData;
}

TextStyles &AppRegistry::textStyles()
{
    if (!m_textStyles)
        m_textStyles = std::make_unique<TextStyles>(appThemeData());
    return *m_textStyles;
}

AudioPlayerModel &AppRegistry::audioPlayerModel()
{
    if (!m_audioPlayerModel) {
        // The engine comes first because the model is built on a reference to it. A factory must
        // have been given: calling an empty std::function throws std::bad_function_call.
        m_audioEngine = m_audioEngineFactory();
        m_audioPlayerModel = std::make_unique<AudioPlayerModel>(*m_audioEngine, *m_preferences);
    }
    return *m_audioPlayerModel;
}
