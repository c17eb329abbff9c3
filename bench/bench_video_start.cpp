// Opening the video page on an MP4 item until its first picture is on screen, against a
// minimal window with a bare MediaPlayer and VideoOutput playing the same address, taking
// turns in one process; fails when the page takes more than 1.5 times as long (medians).
// bench/video.sh runs it under Xvfb against the demo content service.
//
//   bench_video_start SERVICE_URL VIDEO_URL [RUNS]
#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/StartupState.h"
#include "app/VideoBackend.h"
#include "audio/GstAudioEngine.h"
#include "models/Media.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>

// Pulls in the statically linked QML plugin; without this reference the linker can drop it, and
// the Tonvela import below would not resolve.
Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the event loop until `done` holds (checked every 5 ms) or 30 s passed.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any waiting, so one that already holds returns at once
    // without running the event loop.
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        // A nested loop instead of a sleep keeps windows, bindings and queued player signals
        // moving while this waits; the timer ends it after about 5 ms.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Walks the visual tree depth first, starting with the item itself, and returns the first match or
// null. Pages and loaded items hang there as visual children, whatever their QObject parent is.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

// The time of the first frame swapped after `shown` holds: polled on the interface thread,
// taken on the render thread right after the swap.
double msUntilShownFrame(QQuickWindow *window, Clock::time_point start, const std::function<bool()> &shown)
{
    // A timeout is reported as -1, which the run loop in main() recognises as a negative time.
    if (!waitFor(shown))
        return -1;
    // Written on the render thread and read here, hence atomic; 0 means that no frame has been
    // swapped yet.
    std::atomic<Clock::rep> swapped = 0;
    // A direct connection runs the lambda on the thread that emits the signal. A queued one would
    // add this thread's event loop delay to the measured time.
    auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&swapped] { swapped = Clock::now().time_since_epoch().count(); }, Qt::DirectConnection);
    // Asks for a frame even if the scene has nothing left to change; otherwise no swap might
    // follow and the wait would run into its timeout.
    window->update();
    const bool ok = waitFor([&] { return swapped != 0; });
    // The lambda refers to a local variable, so the connection has to go before either return.
    QObject::disconnect(connection);
    if (!ok)
        return -1;
    // Both values count ticks since the steady clock's epoch, so their difference is a duration.
    // With nanosecond ticks, a difference of 250,000,000 gives 250.0 ms.
    return std::chrono::duration<double, std::milli>(Clock::duration(swapped.load()) - start.time_since_epoch()).count();
}

// Sorts its own copy, so the caller's vector stays in run order for the list printed at the end.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. Seven values give index 3, the middle one; for an even count it is
    // the upper of the two middle ones, such as index 2 of four.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_video_start SERVICE_URL VIDEO_URL [RUNS]\n");
        return 2;
    }
    // An empty home for this process, deleted on exit, keeps the user's own settings and caches
    // out of the measurement. It has to be in place before the registry is built.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    // These variables take precedence over HOME, so leaving them set would lead back to the user's
    // real directories.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(name);
    VideoBackend::prepareProcess();
    QGuiApplication app(argc, argv);
    // The name is part of the application data path, which the registry's constructor reads, so it
    // is set first.
    QGuiApplication::setApplicationName(u"Tonvela"_s);
    QQuickStyle::setStyle(u"Material"_s);
    const QString serviceUrl = QString::fromLocal8Bit(argv[1]);
    const QString videoUrl = QString::fromLocal8Bit(argv[2]);
    // Text that is not a number becomes 0 and is then raised to 1, which keeps the medians from
    // being taken of nothing.
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;

    // The program: its registry and main window on the home shell.
    AppRegistry registry(std::make_unique<AppSettings>(serviceUrl), [] { return std::make_unique<GstAudioEngine>(); });
    // The QML singletons find their objects through this pointer, so it must be set before the
    // engine loads any QML.
    AppRegistry::setInstance(&registry);
    registry.startupState().getFirstScreen();
    ImageCacheFactory imageCache;
    QQmlApplicationEngine engine;
    // The engine does not own the factory. Declaring the factory first makes it outlive the
    // engine.
    engine.setNetworkAccessManagerFactory(&imageCache);
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/Tonvela/Main.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QQuickItem *stack = findIn(window->contentItem(), u"navigatorStack"_s);
    // Depth 1 means that only the first page is on the stack, the state each timed opening starts
    // from.
    if (!stack || !waitFor([&] { return stack->property("depth").toInt() == 1; }))
        return 1;

    // Navigator is reached from QML, so a small object wraps its push and pop as functions that
    // C++ can invoke by name.
    QQmlComponent opener(&engine);
    opener.setData("import QtQml\nimport Tonvela\nQtObject {\n"
                   "    function push(name, args) { Navigator.push(name, args) }\n"
                   "    function pop() { Navigator.pop(undefined) }\n}"_ba,
                   QUrl(u"qrc:/bench/Opener.qml"_s));
    std::unique_ptr<QObject> navigator(opener.create());
    const QJsonObject item{{u"id"_s, 9001}, {u"title"_s, u"MP4"_s}, {u"type"_s, u"video"_s},
                           {u"video_type"_s, u"mp4_video"_s}, {u"stream"_s, videoUrl}, {u"cover_photo"_s, u""_s},
                           {u"duration"_s, 10000}, {u"comments_count"_s, 0}, {u"likes_count"_s, 0},
                           {u"views_count"_s, 0}, {u"can_download"_s, 0}, {u"description"_s, u""_s}};
    const QVariant media = QVariant::fromValue(Media::fromJson(item));

    // The floor: a window of its own with a bare player, made afresh for each run as the page
    // makes its player.
    QQmlComponent floorComponent(&engine);
    // start() sets the source before it activates the loader, so play() already has an address
    // when the new item completes. stop() deactivates the loader and so destroys the player, which
    // makes the next run build a new one.
    floorComponent.setData("import QtQuick\nimport QtMultimedia\nWindow {\n    id: w\n"
                           "    property url source\n    property bool shown: false\n"
                           "    width: 420; height: 860; visible: true\n"
                           "    function start(url) { shown = false; source = url; loader.active = true }\n"
                           "    function stop() { loader.active = false }\n"
                           "    Loader {\n        id: loader\n        active: false\n"
                           "        sourceComponent: Item {\n"
                           "            MediaPlayer { id: player; source: w.source; videoOutput: output;"
                           " audioOutput: AudioOutput {} }\n"
                           "            VideoOutput { id: output; width: w.width; height: 350 }\n"
                           "            Connections { target: output.videoSink;"
                           " function onVideoFrameChanged() { w.shown = true } }\n"
                           "            Component.onCompleted: player.play()\n        }\n    }\n}"_ba,
                           QUrl(u"qrc:/bench/Floor.qml"_s));
    std::unique_ptr<QObject> floorObject(floorComponent.create());
    auto *floorWindow = qobject_cast<QQuickWindow *>(floorObject.get());
    // A window that is not exposed may never swap a frame. A QML error ends here too, since a
    // failed create() leaves a null window.
    if (!floorWindow || !waitFor([&] { return floorWindow->isExposed(); })) {
        std::fprintf(stderr, "the bare player's window did not open: %s\n", qPrintable(floorComponent.errorString()));
        return 1;
    }

    const auto openPage = [&]() -> double {
        const auto start = Clock::now();
        // Untyped QML function parameters are QVariants, so the arguments must be passed as
        // QVariant for the call to match. The clock is already running, so building the page
        // counts.
        QMetaObject::invokeMethod(navigator.get(), "push", Q_ARG(QVariant, u"/videoplayer"_s),
                                  Q_ARG(QVariant, QVariantMap({{u"item"_s, media}, {u"items"_s, QVariantList{media}}})));
        const double ms = msUntilShownFrame(window, start, [&] {
            // The player is looked up again at each poll because it does not exist until the page
            // has been built.
            QQuickItem *player = findIn(window->contentItem(), u"videoStreamPlayer"_s);
            return player && player->property("pictureShown").toBool();
        });
        QMetaObject::invokeMethod(navigator.get(), "pop");
        // Waits for the page to leave and the transition to finish, so that its work does not run
        // into the next measurement.
        waitFor([&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); });
        return ms;
    };
    const auto openFloor = [&]() -> double {
        const auto start = Clock::now();
        QMetaObject::invokeMethod(floorWindow, "start", Q_ARG(QVariant, videoUrl));
        const double ms = msUntilShownFrame(floorWindow, start, [&] { return floorWindow->property("shown").toBool(); });
        QMetaObject::invokeMethod(floorWindow, "stop");
        return ms;
    };

    openFloor(); // GStreamer and the codecs load once, for both
    openPage();
    std::vector<double> page, floor;
    for (int i = 0; i < runs; ++i) {
        // Alternating the two spreads a slow change in machine load over both sets of times.
        floor.push_back(openFloor());
        page.push_back(openPage());
        if (floor.back() < 0 || page.back() < 0) {
            std::fprintf(stderr, "no picture within 30 s (%s)\n", floor.back() < 0 ? "bare player" : "video page");
            return 1;
        }
    }
    const double p = median(page), f = median(floor);
    std::printf("video page to first picture  %6.0f ms  %.2fx\n", p, p / f);
    std::printf("bare player to first picture %6.0f ms\n", f);
    std::printf("runs (page / floor, ms):");
    for (int i = 0; i < runs; ++i)
        std::printf(" %.0f/%.0f", page[i], floor[i]);
    std::printf("\nmedians of %d runs, taking turns; target: within 1.5x\n", runs);
    // With a bare player median of 240 ms the limit is 360 ms, so a page median of 300 ms passes
    // and is printed as 1.25x.
    const bool within = p <= 1.5 * f;
    std::printf("%s\n", within ? "within the target" : "over the target");
    AppRegistry::setInstance(nullptr);
    // The exit status is 0 within the target, 1 when over it or when a run could not be made, and
    // 2 for missing arguments.
    return within ? 0 : 1;
}
