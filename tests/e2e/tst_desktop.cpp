// The program as a desktop player, on a private session bus (the test runs under
// dbus-run-session): a track from the demo content service driven from outside with
// playerctl (or gdbus where playerctl is not installed), the real program answering on the
// bus, a second start handing over to the first, and a start without a bus.

#include "app/Preferences.h"
#include "audio/GstAudioEngine.h"
#include "models/Media.h"
#include "providers/AudioPlayerModel.h"
#include "providers/MprisService.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/MprisClient.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int processTimeoutMs = 20000;

// Runs a command to its end while the event loop goes on (the player it talks to may be in
// this process); its standard output, or a null string when it failed.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, processTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        qWarning() << program << arguments << "did not end";
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        return {};
    }
    // (never null on success, also when nothing was printed, as playerctl's commands do)
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return output.isNull() ? u""_s : output;
}

// playerctl -p tonvela ARGUMENTS; where playerctl is not installed, the same request
// through gdbus, answering as playerctl does.
QString playerctl(const QStringList &arguments)
{
    const QString installed = QStandardPaths::findExecutable(u"playerctl"_s);
    if (!installed.isEmpty())
        return run(installed, QStringList{u"-p"_s, u"tonvela"_s} + arguments);

    const QStringList call = {u"call"_s, u"--session"_s, u"--dest"_s, MprisService::serviceName,
                              u"--object-path"_s, MprisService::objectPath, u"--method"_s};
    const auto property = [&call](const QString &name) {
        return run(u"gdbus"_s, call + QStringList{u"org.freedesktop.DBus.Properties.Get"_s, MprisClient::player, name});
    };
    const auto field = [](const QString &text, const QString &pattern) {
        return QRegularExpression(pattern).match(text).captured(1);
    };
    const QString action = arguments.value(0);
    if (action == u"status")
        return field(property(u"PlaybackStatus"_s), u"<'(\\w+)'>"_s);
    if (action == u"metadata" && arguments.value(1) == u"title")
        return field(property(u"Metadata"_s), u"'xesam:title': <'([^']*)'>"_s);
    if (action == u"position") {
        const QString track = field(property(u"Metadata"_s), u"'mpris:trackid': <objectpath '([^']*)'>"_s);
        const QString microseconds = QString::number(qlonglong(arguments.value(1).toDouble() * 1'000'000));
        return run(u"gdbus"_s, call + QStringList{MprisClient::player + u".SetPosition"_s, track, microseconds});
    }
    const QHash<QString, QString> methods = {{u"play"_s, u"Play"_s},         {u"pause"_s, u"Pause"_s},
                                             {u"play-pause"_s, u"PlayPause"_s}, {u"next"_s, u"Next"_s},
                                             {u"previous"_s, u"Previous"_s},   {u"stop"_s, u"Stop"_s}};
    return run(u"gdbus"_s, call + QStringList{MprisClient::player + u'.' + methods.value(action)});
}

QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    for (const auto &name : {u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s})
        env.remove(name);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"TONVELA_SERVICE_URL"_s, u"http://127.0.0.1:9"_s);
    return env;
}

void stop(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.kill();
    program.waitForFinished();
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
    }

    void playerctlDrivesATrackOfTheService()
    {
        QTemporaryDir data;
        DevServerProcess server;
        QString error;
        QVERIFY2(server.start(data.path(), &error) >= 0, qPrintable(error));
        ContentService service(server.base());
        const QJsonObject request{{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}, {u"page"_s, u"0"_s},
                                  {u"media_type"_s, u"audio"_s}};
        const QList<Media> queue =
            ContentService::decodeList(awaitTask(service.send(u"fetch_media"_s, request)), u"media"_s, &Media::listFromJson);
        QVERIFY(queue.size() >= 2);

        TempHome home;
        Preferences preferences(home.path() + u"/preferences.json"_s);
        GstAudioEngine engine;
        {
            AudioPlayerModel player(engine, preferences);
            MprisService mpris(player);
            QVERIFY(mpris.publish(QDBusConnection::sessionBus()));

            player.play(QVariantList{QVariant::fromValue(queue[0]), QVariant::fromValue(queue[1])}, 0);
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.durationSeconds() > 0, 15000);
            QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);
            QCOMPARE(playerctl({u"metadata"_s, u"title"_s}), queue[0].title);

            QVERIFY(!playerctl({u"pause"_s}).isNull());
            QTRY_VERIFY(!player.isPlaying());
            QCOMPARE(playerctl({u"status"_s}), u"Paused"_s);

            QVERIFY(!playerctl({u"position"_s, u"10"_s}).isNull());
            QCOMPARE(player.positionSeconds(), 10.0);
            QVERIFY(!playerctl({u"play"_s}).isNull());
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.positionSeconds() >= 11, 10000); // on from there

            QVERIFY(!playerctl({u"next"_s}).isNull());
            QTRY_COMPARE(player.currentIndex(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 15000);
            QTRY_COMPARE(playerctl({u"metadata"_s, u"title"_s}), queue[1].title);
            QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);
            engine.stop();
        }
        QTest::qWait(50); // the model's preference reads finish while the store exists
    }

    // The real program: on the bus once its window is up; a second start in the same home
    // hands over to it and ends with 0; Quit over the bus ends it with 0.
    void theProgramIsOneInstanceOnTheBus()
    {
        QTemporaryDir home;
        QProcess first;
        first.setProcessEnvironment(programEnvironment(home.path()));
        first.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(first.waitForStarted());
        MprisClient client;
        QVERIFY(client.waitForService(30000));
        QCOMPARE(client.get(u"Identity"_s, MprisClient::root).toString(), u"Tonvela"_s);
        QCOMPARE(client.get(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        QCOMPARE(client.call(MprisClient::root, u"Raise"_s).type(), QDBusMessage::ReplyMessage);

        QProcess second;
        second.setProcessEnvironment(programEnvironment(home.path()));
        second.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(second.waitForFinished(processTimeoutMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // Another home is another program.
        QTemporaryDir otherHome;
        QProcess other;
        other.setProcessEnvironment(programEnvironment(otherHome.path()));
        other.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(other.waitForStarted());
        QVERIFY(!other.waitForFinished(3000));
        stop(other);

        QCOMPARE(client.call(MprisClient::root, u"Quit"_s).type(), QDBusMessage::ReplyMessage);
        QVERIFY(QTest::qWaitFor([&first] { return first.state() == QProcess::NotRunning; }, processTimeoutMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    void withoutABusTheProgramRunsAndSaysSoOnce()
    {
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + home.path() + u"/no-bus"_s);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TONVELA_BINARY), {});
        QByteArray log;
        const QByteArray note = "no session bus: media keys and the desktop's player controls are off";
        QVERIFY(QTest::qWaitFor(
            [&] {
                log += program.readAllStandardError();
                return log.contains(note) || program.state() == QProcess::NotRunning;
            },
            30000));
        QTest::qWait(500);
        log += program.readAllStandardError();
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(log.count(note), 1);
        stop(program);
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
