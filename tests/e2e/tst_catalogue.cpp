// The program's own window against the demo content service: the dashboard opens with its
// sections, a track of "Últimos Adicionados" starts the player with the strip's audio items
// as queue, a key chip changes the key, and the next start shows the dashboard from the
// saved reply with the service out of reach.

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "app/ImageCacheFactory.h"
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "audio/GstAudioEngine.h"
#include "models/MediaListModel.h"
#include "providers/AudioPlayerModel.h"
#include "support/CatalogueJson.h"
#include "support/DevServerProcess.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TonvelaPlugin)

using namespace Qt::Literals::StringLiterals;
using CatalogueJson::ids;

namespace {

// One start of the program: its registry, engine and main window.
struct Program
{
    std::unique_ptr<AppRegistry> registry;
    ImageCacheFactory imageCache;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    explicit Program(const QString &serviceUrl)
    {
        registry = std::make_unique<AppRegistry>(std::make_unique<AppSettings>(serviceUrl),
                                                 [] { return std::make_unique<GstAudioEngine>(); });
        AppRegistry::setInstance(registry.get());
        registry->startupState().getFirstScreen();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setNetworkAccessManagerFactory(&imageCache);
        engine->addImportPath(u"qrc:/"_s);
        engine->load(QUrl(u"qrc:/Tonvela/Main.qml"_s));
        if (!engine->rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        // The offscreen screen is 800 × 600 and takes no input below it.
        if (window)
            window->setGeometry(0, 0, 420, 580);
    }

    ~Program()
    {
        registry->audioPlayerModel().stop();
        engine.reset();
        AppRegistry::setInstance(nullptr);
        registry.reset();
    }

    // Items on screen by name; screens on the navigator's stack are visual children only.
    QQuickItem *find(const QString &name) const { return window ? findIn(window->contentItem(), name) : nullptr; }

    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    bool visible(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }

    QString currentScreen() const
    {
        QQuickItem *current = find(u"navigatorStack"_s)->property("currentItem").value<QQuickItem *>();
        return current ? current->objectName() : QString();
    }

    // Taps the middle of an item as it stands in the next frame: a list makes its rows at
    // once, but the column around it moves it into place only when the window is polished.
    // Fails when the item is not inside the window by then.
    bool tap(QQuickItem *item) const
    {
        if (!QQuickTest::qWaitForPolish(window))
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!item->isVisible() || !QRectF(0, 0, window->width(), window->height()).contains(centre)) {
            qWarning() << "cannot tap" << item << "at" << centre << "in a window of" << window->size();
            return false;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
};

// The delegate of row `index` of a list view, once it exists.
QQuickItem *row(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_data;
    DevServerProcess m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(m_data.path(), &error) >= 0, qPrintable(error));
        // A returning user: the onboarding was seen.
        QDir().mkpath(QFileInfo(Preferences::defaultPath()).absolutePath());
        QFile preferences(Preferences::defaultPath());
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write("{\"user_seen_onboarding_page\":{\"bool\":true}}");
    }

    void dashboardTrackPlaysWithTheStripAsQueue()
    {
        Program program(m_server.base().toString());
        QVERIFY(program.window);
        QTRY_VERIFY_WITH_TIMEOUT(program.visible(u"dashboardSections"_s), 15000);
        QCOMPARE(program.currentScreen(), u"homePage"_s);

        QQuickItem *latest = program.find(u"latestAudiosSection"_s);
        auto *strip = latest->property("items").value<MediaListModel *>();
        QVERIFY(strip && strip->count() > 1);
        QVERIFY(program.find(u"trendingAudiosSection"_s)->property("items").value<MediaListModel *>()->count() > 0);
        QVERIFY(program.find(u"categoriesStrip"_s)->property("count").toInt() > 0);

        // Scrolled so that the strip sits at the top of the page.
        program.find(u"dashboardSections"_s)->setProperty("contentY", latest->y());
        QQuickItem *cards = Program::findIn(latest, u"sectionStrip"_s);
        QTRY_VERIFY(row(cards, 0));
        QVERIFY(program.tap(row(cards, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(program.currentScreen(), u"playPage"_s, 5000);
        QTRY_VERIFY(!program.find(u"navigatorStack"_s)->property("busy").toBool()); // the page is in place

        AudioPlayerModel &player = program.registry->audioPlayerModel();
        QList<Media> audio;
        for (const Media &media : strip->items()) {
            if (media.mediaType == u"audio"_s)
                audio.append(media);
        }
        QCOMPARE(ids(player.queue()), ids(audio));
        QCOMPARE(player.currentMedia()->id, strip->items().constFirst().id);

        // A key chip starts the track in that key.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isLoading() && player.pitchChips().size() > 1, 15000);
        const QString before = player.streamLink();
        qsizetype other = 0;
        while (player.pitchChips().at(other).url == before)
            ++other;
        QQuickItem *chips = program.find(u"pitchChips"_s);
        QTRY_VERIFY(row(chips, other) && !chips->property("moving").toBool());
        QVERIFY(program.tap(row(chips, other)));
        QTRY_COMPARE(player.streamLink(), player.pitchChips().at(other).url);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isLoading(), 15000);
    }

    void nextStartShowsTheSavedDashboardWithoutTheService()
    {
        // The service has gone: any request would fail and show the error view.
        m_server.stop();
        Program program(m_server.base().toString());
        QVERIFY(program.window);
        QTRY_VERIFY_WITH_TIMEOUT(program.visible(u"dashboardSections"_s), 15000);
        QVERIFY(!program.visible(u"dashboardError"_s));
        QVERIFY(program.find(u"latestAudiosSection"_s)->property("items").value<MediaListModel *>()->count() > 0);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Tonvela"_s);
    QQuickStyle::setStyle(u"Material"_s);
    TestCatalogue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_catalogue.moc"
