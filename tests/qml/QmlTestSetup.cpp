// Runs the Qt Quick tests of one folder against a fresh program registry in a temporary
// home folder. TONVELA_TEST_PREFERENCES, when set, is the preferences file the run starts with.
// Google sign-in is offered, against a fake identity provider.
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "app/VideoBackend.h"
#include "models/Media.h"
#include "models/MediaListModel.h"
#include "models/Userdata.h"
#include "providers/AppStateNotifier.h"
#include "providers/AudioPlayerModel.h"
#include "providers/DownloadsModel.h"
#include "database/SQLiteDbProvider.h"
#include "models/Downloads.h"
#include "support/AwaitTask.h"
#include "support/FakeAudioEngine.h"
#include "support/FakeContentService.h"
#include "support/FakeIdentityProvider.h"
#include "support/TempHome.h"

#include <QDesktopServices>
#include <QTest>
#include <utility>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;

// What the QML tests need to look at or reset in the program's stores.
class TestSupport : public QObject
{
    Q_OBJECT

public:
    ~TestSupport() override
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // The addresses the program asked the desktop to open (e-mail composer, browser) since the
    // last call, which forgets them. Nothing is opened for real.
    Q_INVOKABLE QStringList takeOpenedUrls() { return std::exchange(m_openedUrls, {}); }

    // The theme a restarted program shows: the application state read again from the stores.
    Q_INVOKABLE int themeAfterRestart()
    {
        Preferences preferences(m_registry.preferences().path());
        AppStateNotifier restarted(preferences, m_registry.database(), m_registry.contentService());
        if (!QTest::qWaitFor([&] { return !restarted.isLoading(); }, 5000))
            qWarning("the restarted state did not load its theme");
        return restarted.themeIndex();
    }

    TestSupport(AppRegistry &registry, FakeContentService &service, FakeIdentityProvider &identityProvider)
        : m_registry(registry)
        , m_service(service)
        , m_identityProvider(identityProvider)
    {
        // Addresses for the desktop (e-mail composer, browser) are only recorded.
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    }

    // The scripted content service: answer /tonvela/<endpoint> with `body` (after `delayMs`).
    Q_INVOKABLE void answer(const QString &endpoint, int status, const QString &body, int delayMs = 0)
    {
        m_service.answer(endpoint, FakeContentService::Reply{status, body.toUtf8(), delayMs});
    }

    // The "data" objects of the requests made to /tonvela/<endpoint> so far, oldest first.
    Q_INVOKABLE QVariantList requests(const QString &endpoint) const
    {
        QVariantList out;
        for (const FakeContentService::Request &request : m_service.requestsTo(endpoint))
            out.append(request.data().toVariantMap());
        return out;
    }

    // The fake identity provider: its profile answer, and whether its sign-in page sends the
    // browser on by an HTTP redirect ("redirect"), a script ("script") or not at all ("wait").
    Q_INVOKABLE void googleProfile(int status, const QString &body) { m_identityProvider.setProfile(status, body.toUtf8()); }
    Q_INVOKABLE void googlePage(const QString &page)
    {
        m_identityProvider.setPage(page == "script"_L1 ? FakeIdentityProvider::Page::ScriptRedirect
                                   : page == "wait"_L1 ? FakeIdentityProvider::Page::Wait
                                                       : FakeIdentityProvider::Page::Redirect);
    }
    Q_INVOKABLE int googleProfileRequests() const { return int(m_identityProvider.profileRequests().size()); }
    Q_INVOKABLE int googleSignInPages() const { return m_identityProvider.authorizationRequests(); }

    // The scripted service's base address, and how many requests reached `path` (a whole path).
    Q_INVOKABLE QString serviceUrl() const { return m_service.baseUrl().toString(); }
    Q_INVOKABLE int requestCount(const QString &path) const { return int(m_service.requestsFor(path).size()); }

    // The file: address of a 400 × 400 picture in the home folder.
    Q_INVOKABLE QString localPicture() const
    {
        const QString path = QDir::home().filePath(u"picture.png"_s);
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(Qt::red);
        if (!picture.save(path))
            return {};
        return QUrl::fromLocalFile(path).toString();
    }

    // The file: address of `name` in the home folder, after writing `text` there, in folders
    // made for it (unless `text` is undefined, which leaves the folder as it is).
    Q_INVOKABLE QString homeFile(const QString &name, const QVariant &text = {}) const
    {
        const QString path = QDir::home().filePath(name);
        if (text.isValid()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toString().toUtf8()) < 0)
                return {};
        }
        return QUrl::fromLocalFile(path).toString();
    }

    // The text of `name` in the home folder, "" when it cannot be read.
    Q_INVOKABLE QString homeFileText(const QString &name) const
    {
        QFile file(QDir::home().filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Signs `name` in (or nobody out, when `name` is empty), as a finished log-in would.
    Q_INVOKABLE void signIn(const QString &name)
    {
        if (name.isEmpty()) {
            awaitTask(m_registry.appStateNotifier().unsetUserData());
            return;
        }
        Userdata user;
        user.name = name;
        user.email = name + u"@tonvela.example"_s;
        awaitTask(m_registry.appStateNotifier().setUserData(user));
    }

    // The stored value of a preference as the file holds it, or undefined.
    Q_INVOKABLE QVariant storedPreference(const QString &key) const
    {
        QFile file(m_registry.preferences().path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject typed = QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
        return typed.isEmpty() ? QVariant() : typed.begin().value().toVariant();
    }

    Q_INVOKABLE void removePreference(const QString &key) { awaitTask(m_registry.preferences().remove(key)); }

    // Starts playing element `index` of a catalogue list given as JSON text.
    Q_INVOKABLE void startPlaying(const QString &json, int index)
    {
        const QList<Media> queue = Media::listFromJson(QJsonDocument::fromJson(json.toUtf8()).array());
        awaitTask(m_registry.audioPlayerModel().preparePlaylist(queue, queue.at(index), index));
    }

    // A media list model holding a catalogue list given as JSON text; owned by the caller.
    Q_INVOKABLE MediaListModel *mediaList(const QString &json)
    {
        auto *model = new MediaListModel;
        model->setItems(Media::listFromJson(QJsonDocument::fromJson(json.toUtf8()).array()));
        QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
        return model;
    }

    // A file of `size` bytes at `path` on the scripted service (without end when `endless`);
    // its address.
    Q_INVOKABLE QString serveFile(const QString &path, int size, bool endless)
    {
        FakeContentService::Reply reply{200, QByteArray(size, 'x'), 0, "audio/wav"};
        if (endless)
            reply.endlessPauseMs = 100;
        m_service.serve(path, reply);
        return m_service.baseUrl().toString() + path;
    }

    // Stores a finished download (as one made earlier) and reads the list again.
    Q_INVOKABLE void storeDownload(qint64 id, const QString &title, const QString &mediaType, bool http,
                                   qint64 timeStamp)
    {
        Downloads row;
        row.id = id;
        row.title = title;
        row.category = u"Louvor"_s;
        row.mediaType = mediaType;
        row.streamUrl = u"%1.wav"_s.arg(id);
        row.downloadUrl = u"http://127.0.0.1:9/%1.wav"_s.arg(id);
        row.duration = 185000;
        row.http = http;
        row.timeStamp = timeStamp;
        m_registry.database().addNewDownloadItem(row).waitForFinished();
        awaitTask(m_registry.downloadsModel().getDownloads());
    }

    // A catalogue item given as JSON text.
    Q_INVOKABLE QVariant mediaFromJson(const QString &json) const
    {
        return QVariant::fromValue(Media::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()));
    }

    // Forgets every download, stored or running, and the selection; newest first again.
    Q_INVOKABLE void clearDownloads()
    {
        DownloadsModel &model = m_registry.downloadsModel();
        awaitTask(model.setSortBy(0));
        model.addAllDownloadsToselectedItems(false);
        while (model.count() > 0)
            awaitTask(model.deleteItem(model.downloads().constFirst()));
        awaitTask(model.getDownloads());
    }

    // What the (fake) audio engine reports.
    Q_INVOKABLE void engineReportsDuration(qint64 ms) { emit engine()->durationChanged(ms); }
    Q_INVOKABLE void engineReportsPosition(qint64 ms) { emit engine()->positionChanged(ms); }
    Q_INVOKABLE void engineReportsCompletion() { emit engine()->stateChanged(AudioEngine::State::Completed); }
    Q_INVOKABLE void engineFails(const QString &message) { emit engine()->errorOccurred(message); }
    Q_INVOKABLE QString lastPlayed() { return engine()->lastPlayed(); }
    Q_INVOKABLE int playCount() { return int(engine()->calls.filter(u"play "_s).size()); }
    Q_INVOKABLE QStringList engineCalls() { return engine()->calls; }

public slots:
    void openUrl(const QUrl &url) { m_openedUrls.append(url.toString(QUrl::FullyEncoded)); }

private:
    FakeAudioEngine *engine()
    {
        auto &player = m_registry.audioPlayerModel();
        Q_UNUSED(player);
        return static_cast<FakeAudioEngine *>(m_registry.audioEngine());
    }

    AppRegistry &m_registry;
    FakeContentService &m_service;
    FakeIdentityProvider &m_identityProvider;
    QStringList m_openedUrls;
};

class Setup : public QObject
{
    Q_OBJECT

public:
    // Made before the application object, as the program's start-up does it.
    Setup() { VideoBackend::prepareProcess(); }

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName(u"Tonvela"_s);
        QQuickStyle::setStyle(u"Material"_s);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // A fresh program for each test file.
        m_support.reset();
        m_registry.reset();
        m_service.reset();
        m_identityProvider.reset();
        m_home.reset(); // gives the environment back before the next home takes it
        m_home = std::make_unique<TempHome>();
        m_service = std::make_unique<FakeContentService>();
        m_identityProvider = std::make_unique<FakeIdentityProvider>();
        const QUrl provider = m_identityProvider->authorizationUrl();
        qputenv("TONVELA_GOOGLE_CLIENT_ID", "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");
        qputenv("TONVELA_GOOGLE_AUTH_URL", provider.toEncoded());
        qputenv("TONVELA_GOOGLE_PROFILE_URL", m_identityProvider->profileUrl().toEncoded());
        qputenv("TONVELA_SIGNIN_REDIRECT", provider.resolved(QUrl(u"/__/auth/handler"_s)).toEncoded());
        const QByteArray seeded = qgetenv("TONVELA_TEST_PREFERENCES");
        if (!seeded.isEmpty()) {
            const QString path = Preferences::defaultPath();
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(seeded);
        }
        m_registry = std::make_unique<AppRegistry>(std::make_unique<AppSettings>(m_service->baseUrl().toString()),
                                                   [] { return std::make_unique<FakeAudioEngine>(); });
        AppRegistry::setInstance(m_registry.get());
        m_registry->startupState().getFirstScreen();
        m_support = std::make_unique<TestSupport>(*m_registry, *m_service, *m_identityProvider);
        engine->setNetworkAccessManagerFactory(&m_imageCache);
        engine->addImportPath(u"qrc:/"_s);
        engine->rootContext()->setContextProperty(u"TestSupport"_s, m_support.get());
    }

    void cleanupTestCase()
    {
        m_support.reset();
        m_registry.reset();
        m_service.reset();
        m_identityProvider.reset();
        m_home.reset();
    }

private:
    ImageCacheFactory m_imageCache;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<FakeContentService> m_service;
    std::unique_ptr<FakeIdentityProvider> m_identityProvider;
    std::unique_ptr<AppRegistry> m_registry;
    std::unique_ptr<TestSupport> m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(tonvela_qml, Setup)
#include "QmlTestSetup.moc"
