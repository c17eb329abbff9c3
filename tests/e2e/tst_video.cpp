// The video page of the program's own window against the demo content service: the MP4 file,
// the HLS playlist and the DASH manifest play (the position moves on, headless and without a
// sound card), and an item of a kind the program does not play says so.

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "app/VideoBackend.h"
#include "audio/GstAudioEngine.h"
#include "models/Media.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

// Starts the service and the program's window once, then sends one video of each kind through the
// same window. Each data row of itemPlays pushes the video page through the navigator, watches the
// player's properties and pops the page again. The rows share the window and its stack, so each
// one counts on finding the start page alone there. The engine uses the registry and the image
// cache, and goes before both.
Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// Depth-first search over visual children, starting with the item itself, so of several items with
// one name the first in that order wins. It returns null when there is none, and the item passed
// in must not be null. Objects that are not items are never found this way.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestVideo : public QObject
{
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_data;
    DevServerProcess m_server;
    QList<Media> m_videos;
    std::unique_ptr<AppRegistry> m_registry;
    // Declared before the engine, which does not take ownership of the factory, so that it is
    // destroyed after it.
    ImageCacheFactory m_imageCache;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The engine's root object, owned by the engine: usable from initTestCase until
    // cleanupTestCase resets the engine.
    QQuickWindow *m_window = nullptr;

    QQuickItem *find(const QString &name) const { return findIn(m_window->contentItem(), name); }

    // The first item of exactly this type, or a default Media, which itemPlays tells by its id of
    // 0.
    Media video(const QString &type) const
    {
        for (const Media &media : m_videos)
            if (media.videoType == type)
                return media;
        return {};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(m_data.path(), &error) >= 0, qPrintable(error));
        // QFile does not create missing directories, so the folder has to be there before the file
        // is opened.
        QDir().mkpath(QFileInfo(Preferences::defaultPath()).absolutePath());
        QFile preferences(Preferences::defaultPath());
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write("{\"user_seen_onboarding_page\":{\"bool\":true}}");
        // Closing flushes the text to disk before the program's own start reads it.
        preferences.close();

        ContentService service(m_server.base());
        const QByteArray body = awaitTask(service.send(
            u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}, {u"media_type"_s, u"video"_s},
                               {u"page"_s, u"0"_s}}));
        m_videos = ContentService::decodeList(body, u"media"_s, &Media::listFromJson);

        m_registry = std::make_unique<AppRegistry>(std::make_unique<AppSettings>(m_server.base().toString()),
                                                   [] { return std::make_unique<GstAudioEngine>(); });
        AppRegistry::setInstance(m_registry.get());
        m_registry->startupState().getFirstScreen();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_imageCache);
        m_engine->addImportPath(u"qrc:/"_s);
        m_engine->load(QUrl(u"qrc:/Tonvela/Main.qml"_s));
        // A failed load shows only as an empty list of root objects, and constFirst() must not be
        // called on one.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->setGeometry(0, 0, 420, 580);
        // A depth of 1 means the start page is in place. The rows count from it: 2 after the push,
        // 1 again after the pop.
        QTRY_VERIFY_WITH_TIMEOUT(find(u"navigatorStack"_s)->property("depth").toInt() == 1, 15000);
    }

    void cleanupTestCase()
    {
        // The QML objects go first, while the registry they use still exists. The instance pointer
        // is cleared next, so that it never points to a destroyed registry.
        m_engine.reset();
        AppRegistry::setInstance(nullptr);
        m_registry.reset();
    }

    void itemPlays_data()
    {
        QTest::addColumn<QString>("videoType");
        QTest::newRow("MP4 file") << u"mp4_video"_s;
        QTest::newRow("HLS") << u"m3u8_video"_s;
        QTest::newRow("DASH") << u"mpd_video"_s;
        QTest::newRow("unknown kind") << u"vr360_video"_s;
    }

    void itemPlays()
    {
        QFETCH(QString, videoType);
        const Media media = video(videoType);
        // A missing "mpd_video" gives id 0 and skips its row. A missing "vr360_video" is not
        // excused: it goes on and fails the comparison below.
        if (media.id == 0 && videoType != "vr360_video"_L1)
            QSKIP("the demo service could not encode this video (no GStreamer tools)");
        QCOMPARE(media.videoType, videoType);

        QVariantList list;
        for (const Media &entry : std::as_const(m_videos))
            list.append(QVariant::fromValue(entry));
        // The program's navigator, reached from a QML object of the same engine.
        QQmlComponent component(m_engine.get());
        component.setData("import QtQml\nimport Tonvela\nQtObject {\n"
                          "    function push(name, args) { Navigator.push(name, args) }\n"
                          "    function pop() { Navigator.pop(undefined) }\n}"_ba,
                          QUrl(u"qrc:/tst_video/Opener.qml"_s));
        // The caller owns what create() returns. It is null when the QML text has an error, which
        // errorString() then explains.
        std::unique_ptr<QObject> navigator(component.create());
        QVERIFY2(navigator, qPrintable(component.errorString()));
        // Untyped parameters of a QML function are QVariant to the meta-object system, so both
        // arguments are passed as QVariant; other types would not match.
        QVERIFY(QMetaObject::invokeMethod(
            navigator.get(), "push", Q_ARG(QVariant, u"/videoplayer"_s),
            Q_ARG(QVariant, QVariantMap({{u"item"_s, QVariant::fromValue(media)}, {u"items"_s, list}}))));
        QQuickItem *stack = find(u"navigatorStack"_s);
        // The current item is read only once the depth is 2; before that it could still be the
        // start page.
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        QCOMPARE(page->objectName(), u"videoPlayer"_s);

        if (videoType == "vr360_video"_L1) {
            QTRY_VERIFY(findIn(page, u"videoUnsupported"_s));
            QCOMPARE(findIn(page, u"videoUnsupported"_s)->property("text").toString(), u"Não suportado"_s);
        } else {
            QQuickItem *player = nullptr;
            // The assignment inside the condition keeps the pointer from the try that succeeded,
            // as the item may appear only after a while.
            QTRY_VERIFY((player = findIn(page, u"videoStreamPlayer"_s)));
            // Looked up with findChild, which follows QObject parents, because findIn sees only
            // visual items.
            auto *mediaPlayer = player->findChild<QObject *>(u"videoMediaPlayer"_s);
            QVERIFY(mediaPlayer);
            // Starts by itself and plays on: two seconds of a ten-second video.
            QTRY_VERIFY_WITH_TIMEOUT(mediaPlayer->property("position").toLongLong() > 2000, 30000);
            QCOMPARE(mediaPlayer->property("error").toInt(), 0);
            QVERIFY(!findIn(page, u"videoError"_s)->isVisible());
            QTRY_VERIFY(!findIn(page, u"videoCover"_s)->isVisible()); // the picture is there
            // The screen stays on while it plays, and may blank again once paused.
            auto *awake = player->findChild<QObject *>(u"screenAwake"_s);
            QVERIFY(awake);
            QVERIFY(awake->property("active").toBool());
            // The flag may follow the pause with a delay, hence the retrying check after it.
            QVERIFY(QMetaObject::invokeMethod(mediaPlayer, "pause"));
            QTRY_VERIFY(!awake->property("active").toBool());
        }

        // Back to the start page, so that the next row again goes from depth 1 to 2.
        QVERIFY(QMetaObject::invokeMethod(navigator.get(), "pop"));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
    }
};

int main(int argc, char *argv[])
{
    // Has to stay ahead of the application object, as it prepares the process that object starts
    // in.
    VideoBackend::prepareProcess();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Tonvela"_s);
    // The style must be chosen before any QML that imports Qt Quick Controls is loaded, which
    // happens in initTestCase.
    QQuickStyle::setStyle(u"Material"_s);
    // Declared after the application, so the window and engine it holds are gone before the
    // application is.
    TestVideo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_video.moc"
