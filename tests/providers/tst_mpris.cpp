// The audio player as an MPRIS media player, driven from another connection to a private
// session bus (the test runs under dbus-run-session) as desktop shells and playerctl do.

#include "app/Preferences.h"
#include "providers/AudioPlayerModel.h"
#include "providers/MprisService.h"
#include "support/AwaitTask.h"
#include "support/FakeAudioEngine.h"
#include "support/MprisClient.h"
#include "support/TempHome.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QList<Media> queueOf(int count)
{
    QList<Media> queue;
    for (int i = 1; i <= count; ++i) {
        Media media;
        media.id = i;
        media.title = u"Item %1"_s.arg(i);
        media.category = u"Louvor"_s;
        media.coverPhoto = u"http://127.0.0.1:9/covers/%1.png"_s.arg(i);
        media.http = true;
        media.mediaType = u"audio"_s;
        media.streamUrl = u"http://127.0.0.1:9/%1.wav"_s.arg(i);
        queue.append(media);
    }
    return queue;
}

// A player over a fake engine, published on `bus`, and a client of it.
struct Fixture
{
    TempHome home;
    FakeAudioEngine engine;
    Preferences preferences{home.path() + u"/preferences.json"_s};
    std::unique_ptr<AudioPlayerModel> model;
    std::unique_ptr<MprisService> service;
    MprisClient client;
    bool published = false;

    explicit Fixture(const QDBusConnection &bus = QDBusConnection::sessionBus())
    {
        model = std::make_unique<AudioPlayerModel>(engine, preferences);
        service = std::make_unique<MprisService>(*model);
        published = service->publish(bus);
    }
    ~Fixture()
    {
        service.reset(); // leaves the bus
        model.reset();
        QTest::qWait(50); // reads still under way finish while the preferences exist
    }

    // Starts element `index` of `queue` and lets the engine report the item's length.
    void start(const QList<Media> &queue, int index, qint64 durationMs = 40000)
    {
        awaitTask(model->preparePlaylist(queue, queue[index], index));
        QTRY_VERIFY(model->isLoading());
        emit engine.durationChanged(durationMs);
        QTRY_VERIFY(!model->isLoading());
    }
};

// The value of `name` that the player's PropertiesChanged signals told last.
QVariant lastAnnounced(const MprisClient &client, const QString &name)
{
    for (auto it = client.changes.crbegin(); it != client.changes.crend(); ++it)
        if (it->contains(name))
            return it->value(name);
    return {};
}

QString trackPath(qint64 id)
{
    return u"/org/tonvela/Tonvela/track/%1"_s.arg(id);
}

} // namespace

class TestMpris : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }

    void rootInterfaceRaisesAndQuits()
    {
        Fixture f;
        QVERIFY(f.published);
        QCOMPARE(f.service->busName(), MprisService::serviceName);
        QCOMPARE(f.client.get(u"Identity"_s, MprisClient::root).toString(), u"Tonvela"_s);
        QCOMPARE(f.client.get(u"DesktopEntry"_s, MprisClient::root).toString(), u"org.tonvela.Tonvela"_s);
        QCOMPARE(f.client.get(u"CanRaise"_s, MprisClient::root).toBool(), true);
        QCOMPARE(f.client.get(u"CanQuit"_s, MprisClient::root).toBool(), true);
        QCOMPARE(f.client.get(u"HasTrackList"_s, MprisClient::root).toBool(), false);

        QSignalSpy raise(f.service.get(), &MprisService::raiseRequested);
        QCOMPARE(f.client.call(MprisClient::root, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(raise.size(), 1);

        // Quit stops the audio as the exit question's "Ok" does, then asks the program to end.
        f.start(queueOf(2), 0);
        QSignalSpy quit(f.service.get(), &MprisService::quitRequested);
        f.engine.calls.clear();
        QCOMPARE(f.client.call(MprisClient::root, u"Quit"_s).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(quit.size(), 1);
        QVERIFY(!f.model->currentMedia());
        QCOMPARE(f.engine.calls, QStringList{u"pause"_s});
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    }

    // Next only before the last item; previous whenever there are two or more (it wraps).
    void canGoNextAndPrevious_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("index"); // -1: nothing started
        QTest::addColumn<bool>("canGoNext");
        QTest::addColumn<bool>("canGoPrevious");
        QTest::newRow("nothing loaded") << 0 << -1 << false << false;
        QTest::newRow("one item") << 1 << 0 << false << false;
        QTest::newRow("first of three") << 3 << 0 << true << true;
        QTest::newRow("middle of three") << 3 << 1 << true << true;
        QTest::newRow("last of three") << 3 << 2 << false << true;
    }

    void canGoNextAndPrevious()
    {
        QFETCH(int, size);
        QFETCH(int, index);
        QFETCH(bool, canGoNext);
        QFETCH(bool, canGoPrevious);
        Fixture f;
        if (index >= 0)
            f.start(queueOf(size), index);
        QCOMPARE(f.client.get(u"CanGoNext"_s).toBool(), canGoNext);
        QCOMPARE(f.client.get(u"CanGoPrevious"_s).toBool(), canGoPrevious);
        QCOMPARE(f.client.get(u"CanPlay"_s).toBool(), index >= 0);
        QCOMPARE(f.client.get(u"CanSeek"_s).toBool(), index >= 0);
        QCOMPARE(f.client.get(u"CanControl"_s).toBool(), true);
    }

    void transportOverTheBus()
    {
        Fixture f;
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        QVERIFY(f.client.metadata().isEmpty());

        const QList<Media> queue = queueOf(3);
        f.start(queue, 0);
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Playing"_s);
        const QVariantMap metadata = f.client.metadata();
        QCOMPARE(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), trackPath(1));
        QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Item 1"_s);
        QCOMPARE(metadata.value(u"xesam:artist"_s).toStringList(), QStringList{u"Louvor"_s});
        QCOMPARE(metadata.value(u"mpris:artUrl"_s).toString(), queue[0].coverPhoto);
        QCOMPARE(metadata.value(u"mpris:length"_s).toLongLong(), 40'000'000LL);
        // Shells learn of it without asking.
        QTRY_COMPARE(lastAnnounced(f.client, u"PlaybackStatus"_s).toString(), u"Playing"_s);
        QTRY_COMPARE(lastAnnounced(f.client, u"CanGoNext"_s).toBool(), true);

        f.engine.calls.clear();
        QCOMPARE(f.client.call(MprisClient::player, u"Pause"_s).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(f.engine.calls, QStringList{u"pause"_s});
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Paused"_s);
        QTRY_COMPARE(lastAnnounced(f.client, u"PlaybackStatus"_s).toString(), u"Paused"_s);
        f.client.call(MprisClient::player, u"PlayPause"_s);
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Playing"_s);
        QCOMPARE(f.engine.calls.constLast(), u"resume"_s);

        // Positions: SetPosition for the item playing, Seek relative to where it is; both
        // announce the new position.
        f.client.call(MprisClient::player, u"SetPosition"_s,
                      {QVariant::fromValue(QDBusObjectPath(trackPath(1))), 10'000'000LL});
        QCOMPARE(f.engine.calls.constLast(), u"seek 10"_s);
        QCOMPARE(f.client.get(u"Position"_s).toLongLong(), 10'000'000LL);
        f.client.call(MprisClient::player, u"Seek"_s, {5'000'000LL});
        QCOMPARE(f.engine.calls.constLast(), u"seek 15"_s);
        QTRY_COMPARE(f.client.seeked, (QList<qlonglong>{10'000'000LL, 15'000'000LL}));
        f.engine.calls.clear();
        f.client.call(MprisClient::player, u"SetPosition"_s,
                      {QVariant::fromValue(QDBusObjectPath(trackPath(2))), 3'000'000LL}); // not the item playing
        f.client.call(MprisClient::player, u"SetPosition"_s,
                      {QVariant::fromValue(QDBusObjectPath(trackPath(1))), 41'000'000LL}); // past its end
        QCOMPARE(f.engine.calls, QStringList());

        // Next and previous change the item, and the metadata with it.
        f.client.call(MprisClient::player, u"Next"_s);
        QTRY_COMPARE(f.engine.lastPlayed(), queue[1].streamUrl);
        QTRY_COMPARE(f.client.metadata().value(u"xesam:title"_s).toString(), u"Item 2"_s);
        QTRY_COMPARE(qdbus_cast<QVariantMap>(lastAnnounced(f.client, u"Metadata"_s).value<QDBusArgument>())
                         .value(u"xesam:title"_s)
                         .toString(),
                     u"Item 2"_s);
        f.client.call(MprisClient::player, u"Previous"_s);
        QTRY_COMPARE(f.client.metadata().value(u"xesam:title"_s).toString(), u"Item 1"_s);
        // Seeking past the end goes on to the next item.
        emit f.engine.durationChanged(40000);
        QTRY_COMPARE(f.client.get(u"CanSeek"_s).toBool(), true);
        f.client.call(MprisClient::player, u"Seek"_s, {60'000'000LL});
        QTRY_COMPARE(f.client.metadata().value(u"xesam:title"_s).toString(), u"Item 2"_s);

        // Stop ends the audio as the exit question's "Ok" does: nothing stays loaded.
        f.client.call(MprisClient::player, u"Stop"_s);
        QCOMPARE(f.client.get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        QVERIFY(f.client.metadata().isEmpty());
        QCOMPARE(f.client.get(u"CanPlay"_s).toBool(), false);
    }

    // Another program holds the player's name: this one takes an instance name of its own.
    void nameTakenGivesAnInstanceName()
    {
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"other-player"_s);
        QVERIFY(other.registerService(MprisService::serviceName));
        {
            Fixture f;
            QVERIFY(f.published);
            QCOMPARE(f.service->busName(), MprisService::serviceName + u".instance"_s
                         + QString::number(QCoreApplication::applicationPid()));
            MprisClient client(f.service->busName());
            QCOMPARE(client.get(u"Identity"_s, MprisClient::root).toString(), u"Tonvela"_s);
        }
        QDBusConnection::disconnectFromBus(u"other-player"_s);
    }

    void withoutABusItSaysSoOnce()
    {
        QTest::ignoreMessage(QtInfoMsg, "no session bus: media keys and the desktop's player controls are off");
        Fixture f(QDBusConnection(u"not connected"_s));
        QVERIFY(!f.published);
        QVERIFY(f.service->busName().isEmpty());
        f.start(queueOf(2), 0); // and the player works as before
        QVERIFY(f.model->isPlaying());
    }
};

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
