#pragma once

#include <QJSEngine>
#include <functional>
#include <memory>

class ActionSender;
class AppSettings;
class AudioEngine;
class AudioPlayerModel;
class BookmarksModel;
class AppThemeData;
class TextStyles;
class AppStateNotifier;
class ContentService;
class DashboardPrefetch;
class TokenStore;
class DownloadPool;
class DownloadsModel;
class EventBus;
class PlaylistsModel;
class Preferences;
class SQLiteDbProvider;
class StartupState;

// The application-wide objects of one run. The services (settings, preferences, database,
// content service, event bus) are made with the registry; the state objects are made on
// their first lookup and then live as long as the registry. QML singletons hand out these
// same instances. Tests build the objects they need directly instead.
class AppRegistry
{
public:
    using AudioEngineFactory = std::function<std::unique_ptr<AudioEngine>()>;

    // `audioEngine` makes the one audio engine when the audio player is first looked up.
    // `downloadPool` is the started pool of download workers; without one, the registry
    // starts its own when the downloads are first looked up.
    explicit AppRegistry(std::unique_ptr<AppSettings> settings, AudioEngineFactory audioEngine = {});
    AppRegistry(std::unique_ptr<AppSettings> settings, AudioEngineFactory audioEngine,
                std::unique_ptr<DownloadPool> downloadPool);
    ~AppRegistry();

    // The registry of the running program, used by the QML singletons.
    static AppRegistry *instance();
    static void setInstance(AppRegistry *registry);

    AppSettings &settings();
    Preferences &preferences();
    SQLiteDbProvider &database();
    ContentService &contentService();
    // Sends the requests that change something at the service, whatever screen asked.
    ActionSender &actionSender();
    EventBus &eventBus();
    // The dashboard's reply asked for while the program starts (main() starts it).
    DashboardPrefetch &dashboardPrefetch();
    StartupState &startupState();
    DownloadPool &downloadPool();

    // Application-wide state objects, in their registration order.
    AppStateNotifier &appStateNotifier();
    BookmarksModel &bookmarksModel();
    PlaylistsModel &playlistsModel();
    AudioPlayerModel &audioPlayerModel();
    AudioEngine *audioEngine() const { return m_audioEngine.get(); } // null until the player exists
    DownloadsModel &downloadsModel();
    AppThemeData &appThemeData(); // follows appStateNotifier()
    TextStyles &textStyles();

    // For QML_SINGLETON create(): the registry's instance, owned by C++.
    template<class T>
    static T *qmlInstance(T &(AppRegistry::*accessor)())
    {
        T *object = &(instance()->*accessor)();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<SQLiteDbProvider> m_database;
    std::unique_ptr<ContentService> m_contentService;
    std::unique_ptr<TokenStore> m_tokenStore;
    std::unique_ptr<ActionSender> m_actionSender;
    std::unique_ptr<EventBus> m_eventBus;
    std::unique_ptr<DashboardPrefetch> m_dashboardPrefetch;
    std::unique_ptr<StartupState> m_startupState;
    std::unique_ptr<DownloadPool> m_downloadPool;
    std::unique_ptr<AppStateNotifier> m_appStateNotifier;
    AudioEngineFactory m_audioEngineFactory;
    std::unique_ptr<AudioEngine> m_audioEngine;
    std::unique_ptr<BookmarksModel> m_bookmarksModel;
    std::unique_ptr<PlaylistsModel> m_playlistsModel;
    std::unique_ptr<AudioPlayerModel> m_audioPlayerModel;
    std::unique_ptr<DownloadsModel> m_downloadsModel;
    std::unique_ptr<AppThemeData> m_appThemeData;
    std::unique_ptr<TextStyles> m_textStyles;
};
