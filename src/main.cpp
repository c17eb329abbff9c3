#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/FontWarmup.h"
#include "app/ImageCacheFactory.h"
#include "app/PluginPreload.h"
#include "app/SharedGraphicsContext.h"
#include "app/SingleInstance.h"
#include "app/StartupState.h"
#include "app/VideoBackend.h"
#include "app/WebFonts.h"
#include "audio/LazyAudioEngine.h"
#include "database/SQLiteDbProvider.h"
#include "downloads/DownloadPool.h"
#include "providers/AudioPlayerModel.h"
#include "providers/DashboardPrefetch.h"
#include "providers/MprisService.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFuture>
#include <QGuiApplication>
#include <QLocale>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// An item on screen by name (screens on the navigator's stack are visual children only).
const QQuickItem *findItem(const QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (const QQuickItem *child : item->childItems()) {
        if (const QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // The threads' heaps grow by 16 MB of address space at a time rather than by the page: each
    // step is a system call that stalls every thread of the program (they share the address
    // space), and start-up makes hundreds of them. A page takes memory only once written to.
    mallopt(M_TOP_PAD, 16 << 20);
    // Pictures smaller than half of Qt Quick's texture atlas share it, and the atlas is made
    // whole (2 MB at the default 512 x 1024) with the first of them. The first screen's pictures
    // are covers, each worth a texture of its own: a small atlas keeps to small pictures. Set
    // here, before any other thread runs (setting the environment races with reading it).
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "256");
        qputenv("QSG_ATLAS_HEIGHT", "256");
    }
    // The video and audio libraries' settings, which are in the environment too: before the
    // first helper thread below.
    VideoBackend::prepareProcess(VideoBackend::SharedContext::MadeByProgram);
    // 1. The toolkit first: everything below needs it. Fontconfig reads its font list
    // meanwhile, without the web font files (see WebFonts), until the interface's types load.
    std::jthread fontList([] {
        if (!WebFonts::leaveOut())
            std::fprintf(stderr, "tonvela: fontconfig kept its own configuration\n");
    });
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Tonvela"_s);
    QGuiApplication::setApplicationDisplayName(u"Tonvela"_s);
    QGuiApplication::setApplicationVersion(AppSettings::version());
    QGuiApplication::setDesktopFileName(u"org.tonvela.Tonvela"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Backing tracks for singers, with chords and lyrics in any key."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption serviceUrl(u"service-url"_s, u"Base address of the content service."_s, u"URL"_s);
    parser.addOption(serviceUrl);
    parser.process(app);
    // The libraries of the toolkit's QML modules load from here on, on a helper thread (their
    // types load later, with the interface's).
    const PluginPreload plugins;

    std::unique_ptr<AppSettings> settings;
    try {
        settings = std::make_unique<AppSettings>(parser.value(serviceUrl), qEnvironmentVariable("TONVELA_SERVICE_URL"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tonvela: %s\n", error.what());
        return 2;
    }

    // One program per home folder: a second start shows the running one and ends.
    SingleInstance instance;
    if (instance.handOver())
        return 0;

    // 2. The download workers start; all five are ready before the registry is made (below).
    auto downloadPool = std::make_unique<DownloadPool>();
    QFuture<void> workersReady = downloadPool->start();

    // The database's driver before the OpenGL driver: that one holds the dynamic loader for as
    // long as it loads, and the database's first question (on a first start, whether anyone
    // has signed in, which the dashboard's early request waits for) would wait all that time.
    SQLiteDbProvider::loadDriver();
    // The OpenGL driver loads on a helper thread while the rest starts, as it makes the context
    // the windows share: loading it (and the shader compiler it links) is a good part of
    // start-up, and the first frame waits for it. Not before the command line is read: an
    // option such as --version ends the program with exit(), which must not meet this thread
    // halfway through.
    SharedGraphicsContext sharedContext;

    // 3. The user interface, in US English for the toolkit's own texts. Its types take the
    // longest to get ready, on the engine's loader thread: they load from here on, while this
    // thread makes everything else.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(u"Material"_s);
    // Texts are drawn from glyphs rasterised at the size they are shown, as desktop programs
    // draw them, rather than from distance fields: sharp on a screen of ordinary density, and
    // much less to make before the first frame (a field per glyph, a large texture per face, and
    // a shader of their own for software OpenGL to compile).
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    // Made below, while the types load; declared before the engine, which uses it until it is
    // destroyed.
    std::optional<AppRegistry> registry;
    ImageCacheFactory imageCache;
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageCache); // covers are cached on disk
    engine.addImportPath(u"qrc:/"_s); // where the Tonvela module's qmldir is embedded
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // The controls' style asks for fonts as it loads: fontconfig's list is ready first. The
    // home shell and the dashboard load with the frame (the navigator opens them by address,
    // when the window is made).
    fontList.join();
    const QUrl mainUrl(u"qrc:/Tonvela/Main.qml"_s);
    std::vector<std::unique_ptr<QQmlComponent>> typesLoading;
    for (const QUrl &url :
         {mainUrl, QUrl(u"qrc:/Tonvela/screens/HomePage.qml"_s), QUrl(u"qrc:/Tonvela/screens/DashboardScreen.qml"_s)})
        typesLoading.push_back(std::make_unique<QQmlComponent>(&engine, url, QQmlComponent::Asynchronous));

    // From now on a later start finds this one.
    instance.listen();
    // Nothing goes on until the five workers are ready.
    workersReady.waitForFinished();
    // 4. The registry of application-wide objects; each state object is made on first lookup.
    registry.emplace(std::move(settings), [] { return std::make_unique<LazyAudioEngine>(); }, std::move(downloadPool));
    AppRegistry::setInstance(&*registry);

    // 5. Decide the first screen; the start-up view waits for it. Without a fresh kept reply,
    // the dashboard's goes out now and comes while the interface loads.
    registry->startupState().getFirstScreen();
    // The first frame is drawn before any cover is fetched or decoded (released below).
    registry->startupState().holdPictures();
    registry->dashboardPrefetch().start();

    // 6. The fonts, then what is queued for this thread (the preferences read, the dashboard's
    // request) until the types are loaded, and meanwhile the home screen's font faces. The
    // window opens in portrait proportions (Main.qml).
    for (QDirIterator fonts(u":/Tonvela/assets/fonts"_s); fonts.hasNext();)
        QFontDatabase::addApplicationFont(fonts.next());
    {
        FontWarmup fontWarmup;
        fontWarmup.start();
        for (const auto &types : typesLoading) {
            if (!types->isLoading())
                continue;
            QEventLoop loadingTypes;
            QObject::connect(types.get(), &QQmlComponent::statusChanged, &loadingTypes, &QEventLoop::quit);
            loadingTypes.exec();
        }
    }
    sharedContext.install();
    // The window is on screen, and draws, only once the event loop runs (below).
    engine.load(mainUrl);

    // For the start-up benchmark: the moment the first frame that shows the dashboard's
    // sections is on screen (taken on the render thread right after its swap), then quit.
    std::atomic_bool sectionsInFrame = false; // whether the frame being made shows them
    std::atomic_bool reported = false;
    if (qEnvironmentVariableIsSet("TONVELA_EXIT_ON_DASHBOARD_FRAME") && !engine.rootObjects().isEmpty()) {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [window, &sectionsInFrame] {
                const QQuickItem *sections = findItem(window->contentItem(), u"dashboardSections"_s);
                if (sections && sections->isVisible())
                    sectionsInFrame = true;
            },
            Qt::DirectConnection); // the items are read while the interface thread waits
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&app, window, &sectionsInFrame, &reported] {
                if (!sectionsInFrame || reported.exchange(true))
                    return;
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("dashboard frame shown at %lld us\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
                // Drawn with OpenGL: whether the window's context shares with the one web pages use.
                if (QOpenGLContext *drawing = QOpenGLContext::currentContext()) {
                    QOpenGLContext *web = QOpenGLContext::globalShareContext();
                    const bool shared = web && QOpenGLContext::areSharing(drawing, web);
                    std::printf("window context shared: %s\n", shared ? "yes" : "no");
                }
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    &app,
                    [window] {
                        // Whether the frame's texts use fonts that were not made ahead.
                        QStringList left;
                        for (const QFont &font : FontWarmup::leftOut(window->contentItem()))
                            left.append(font.key());
                        std::printf("fonts not made ahead: %s\n",
                                    left.isEmpty() ? "none" : qPrintable(left.join(u" | "_s)));
                        std::fflush(stdout);
                        // exit(), not quit(): that asks the window, which asks the user
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
    // Shown in front when a second start or the desktop (MPRIS Raise) asks.
    const auto raiseWindow = [&engine] {
        if (engine.rootObjects().isEmpty())
            return;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    };
    QObject::connect(&instance, &SingleInstance::activated, &app, raiseWindow);
    // The desktop's media controls (MPRIS) a moment after the first frame: joining the session
    // bus is not on the way to the first screens.
    std::unique_ptr<MprisService> mpris;
    const auto publishPlayer = [&] {
        mpris = std::make_unique<MprisService>(registry->audioPlayerModel());
        QObject::connect(mpris.get(), &MprisService::raiseRequested, &app, raiseWindow);
        // exit(), not quit(): that asks the window, which asks the user
        QObject::connect(mpris.get(), &MprisService::quitRequested, &app, [] { QCoreApplication::exit(0); });
        mpris->publish(QDBusConnection::sessionBus());
    };
    StartupState &startup = registry->startupState();
    if (!engine.rootObjects().isEmpty()) {
        QObject::connect(
            qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), &QQuickWindow::frameSwapped, &app,
            [&app, &startup, &database = registry->database(), publishPlayer] {
                startup.releasePictures();
                QTimer::singleShot(1000, &app, publishPlayer);
                // On a first start, the database's questions so far were answered without the
                // file: it is made now, away from the first frame.
                QTimer::singleShot(1000, &app, [&database] {
                    database.open().onFailed([](const std::exception &error) {
                        std::fprintf(stderr, "tonvela: %s\n", error.what());
                    });
                });
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    // The audio library, and probing the audio output, take a moment: once the window is up,
    // away from the interface thread, so that the first track starts at once and start-up does
    // not wait for them.
    QTimer::singleShot(1000, &app, [] {
        QThreadPool::globalInstance()->start([] {
            QString error;
            if (!LazyAudioEngine::prepare(LazyAudioEngine::installedLibrary(), &error))
                std::fprintf(stderr, "tonvela: %s\n", qPrintable(error));
        });
    });
    return app.exec();
}
