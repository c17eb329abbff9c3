#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "support/FakeContentService.h"

using namespace Qt::Literals::StringLiterals;

// Starts the real program, headless, in an empty home folder.
class TestStartup : public QObject
{
    Q_OBJECT

    static QProcessEnvironment environment(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        for (const auto &name : {u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s})
            env.remove(name);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"TONVELA_SERVICE_URL"_s, u"http://127.0.0.1:9"_s);
        return env;
    }

    static QStringList tables(const QString &file)
    {
        QStringList names;
        {
            auto db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"startup-check"_s);
            db.setDatabaseName(file);
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (db.open()) {
                QSqlQuery query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY rowid"_s,
                                db);
                while (query.next())
                    names.append(query.value(0).toString());
            }
        }
        QSqlDatabase::removeDatabase(u"startup-check"_s);
        return names;
    }

    // An X display of the test's own (Xvfb, which draws OpenGL through Mesa); its name stays
    // empty when the test was skipped or failed on the way.
    struct Display
    {
        QProcess server;
        QString name;
        ~Display()
        {
            server.terminate();
            server.waitForFinished();
        }
    };

    static void startDisplay(Display &display)
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            QSKIP("Xvfb is not installed");
        display.server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s,
                                          u"-nolisten"_s, u"tcp"_s});
        QVERIFY(display.server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(display.server.canReadLine(), 20000);
        display.name = u':' + QString::fromLatin1(display.server.readLine().trimmed());
    }

    static QProcessEnvironment onDisplay(const QString &home, const Display &display)
    {
        QProcessEnvironment env = environment(home);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, display.name);
        return env;
    }

    // A returning user's home: the dashboard's reply (by default one with empty sections),
    // saved from the service that environment() names, shows at once without it.
    static void returningHome(const QString &home, QByteArray reply = {})
    {
        if (reply.isEmpty()) {
            const QJsonObject empty{{u"categories"_s, QJsonArray()},     {u"livestreams"_s, QJsonArray()},
                                    {u"slider_media"_s, QJsonArray()},   {u"latest_videos"_s, QJsonArray()},
                                    {u"trending_videos"_s, QJsonArray()}, {u"latest_audios"_s, QJsonArray()},
                                    {u"trending_audios"_s, QJsonArray()}};
            reply = QJsonDocument(empty).toJson(QJsonDocument::Compact);
        }
        const QJsonObject preferences{
            {u"user_seen_onboarding_page"_s, QJsonObject{{u"bool"_s, true}}},
            {u"dashboardresponsesaved"_s, QJsonObject{{u"text"_s, QString::fromUtf8(reply)}}},
            {u"timedashboardresponsewassaved"_s, QJsonObject{{u"int"_s, QDateTime::currentMSecsSinceEpoch()}}},
            {u"dashboardresponseserviceurl"_s, QJsonObject{{u"text"_s, u"http://127.0.0.1:9"_s}}}};
        QVERIFY(QDir(home).mkpath(u".config/Tonvela"_s));
        QFile file(home + u"/.config/Tonvela/preferences.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(preferences).toJson());
    }

    // A real dashboard reply of the demo service, every section and card, with its pictures at
    // `pictures`.
    static QByteArray demoDashboard(const QUrl &pictures)
    {
        QFile demo(QStringLiteral(TONVELA_DASHBOARD_REPLY));
        if (!demo.open(QIODevice::ReadOnly))
            return {};
        return demo.readAll().replace("http://127.0.0.1:35429", pictures.toString().toUtf8());
    }

    // Runs the program on a display of its own, in a returning user's home, until its first
    // frame of the dashboard; `extra` is added to its environment, `reply` is the saved
    // dashboard. The display's name stays
    // empty when there is no Xvfb.
    static void runToDashboardFrame(Display &display, QProcess &program,
                                    const QList<std::pair<QString, QString>> &extra, const QByteArray &reply = {})
    {
        startDisplay(display);
        if (display.name.isEmpty())
            return;
        QTemporaryDir home;
        returningHome(home.path(), reply);
        if (QTest::currentTestFailed())
            return;
        QProcessEnvironment env = onDisplay(home.path(), display);
        env.insert(u"TONVELA_EXIT_ON_DASHBOARD_FRAME"_s, u"1"_s);
        // In the sanitized build, the leak check at exit is left to the tests that run the
        // program's code in their own process: here it would report what the X11 and OpenGL
        // libraries keep (Mesa's driver, unloaded by then, cannot even be named to leave out).
        env.insert(u"LSAN_OPTIONS"_s, (QStringList{env.value(u"LSAN_OPTIONS"_s), u"detect_leaks=0"_s}).join(u':'));
        for (const auto &[name, value] : extra)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(program.waitForFinished(30000));
    }

    // Starts the program on `display` in a returning user's home, to run until stopped.
    static void startRunning(const Display &display, const QString &home, const QByteArray &reply, QProcess &running)
    {
        returningHome(home, reply);
        running.setProcessEnvironment(onDisplay(home, display));
        running.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(running.waitForStarted());
    }

private slots:
    void firstStartCreatesTheDatabase()
    {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(environment(home.path()));
        program.start(QStringLiteral(TONVELA_BINARY), {});
        QVERIFY(program.waitForStarted());

        const QString file = home.path() + u"/.local/share/Tonvela/databases/tonvela_database.db"_s;
        const QStringList expected = {u"categories"_s,      u"playlists"_s, u"bookmarks"_s,
                                      u"media_playlists"_s, u"downloads"_s, u"userdata"_s};
        QTRY_COMPARE_WITH_TIMEOUT(tables(file), expected, 20000);
        QCOMPARE(program.state(), QProcess::Running); // the window is up and stays up
        program.kill();
        program.waitForFinished();
    }

    void badServiceAddressIsRefused()
    {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(environment(home.path()));
        program.start(QStringLiteral(TONVELA_BINARY), {u"--service-url"_s, u"ftp://nowhere"_s});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("ftp://nowhere"));
    }

    // The folder the program is started from is not searched for its libraries: a file there
    // named like one of them (here a broken one) neither replaces the real library nor stops
    // the start.
    void workingFolderLibrariesAreIgnored()
    {
        QTemporaryDir home;
        QTemporaryDir folder;
        for (const auto &name : {u"libQt6Quick.so.6"_s, u"libQt6Core.so.6"_s, u"libqt6keychain.so.1"_s}) {
            QFile planted(folder.filePath(name));
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("not a library");
        }
        QProcess program;
        program.setProcessEnvironment(environment(home.path()));
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TONVELA_BINARY), {u"--version"_s});
        QVERIFY(program.waitForFinished(20000));
        const QByteArray output = program.readAll();
        QVERIFY2(program.exitCode() == 0, output.constData());
        QVERIFY(output.contains("Tonvela"));
    }

    // Options that end the program at once, on an X display: there the program starts
    // loading the OpenGL driver on a helper thread, which must not be left running into exit.
    void commandLineAnswersAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << QByteArray("Tonvela");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << QByteArray("--service-url");
        QTest::newRow("unknown option") << QStringList{u"--colour"_s} << 1 << QByteArray("colour");
        QTest::newRow("address missing") << QStringList{u"--service-url"_s} << 1 << QByteArray("service-url");
    }

    void commandLineAnswersAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        Display display;
        startDisplay(display);
        if (display.name.isEmpty())
            return;

        QTemporaryDir home;
        for (int run = 0; run < 3; ++run) {
            QProcess program;
            program.setProcessEnvironment(onDisplay(home.path(), display));
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(TONVELA_BINARY), arguments);
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), exitCode);
            QVERIFY(program.readAll().contains(output));
        }
    }

    // The program sets its environment before it starts its first helper thread: a change
    // made while another thread reads the environment (fontconfig does, on the thread that
    // reads the font list) can crash that thread.
    void environmentIsSetBeforeAnyThreadRuns()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's runtime must be the first library loaded");
#endif
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {{u"LD_PRELOAD"_s, QStringLiteral(TONVELA_ENVIRONMENT_WATCH)}});
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        QCOMPARE(program.exitCode(), 0);
        const QByteArray log = program.readAllStandardError();
        QVERIFY2(!log.contains("environment changed with"), log.constData());
    }

    // The database's driver, a plugin, is loaded before the OpenGL driver starts loading on the
    // helper thread. The dynamic loader loads one library at a time, and Mesa's driver takes a
    // good tenth of a second: the database's first answer (on a first start, whether anyone has
    // signed in, which the dashboard's early request waits for) would wait it out.
    void databaseDriverLoadsBeforeTheOpenGLDriver()
    {
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {{u"LD_DEBUG"_s, u"files"_s}}); // each library as it loads
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        QCOMPARE(program.exitCode(), 0);
        const QByteArray log = program.readAllStandardError();
        const qsizetype database = log.indexOf("libqsqlite.so");
        const qsizetype openGL = log.indexOf("libGLX_mesa.so");
        QVERIFY2(database >= 0, "the database driver was not loaded");
        if (openGL < 0)
            QSKIP("the display's OpenGL is not Mesa's");
        QVERIFY(database < openGL);
    }

    // The window's OpenGL context shares with the one web pages use (the YouTube player, the
    // sign-in window). The program makes that context on a helper thread while it starts, and
    // hands it to Qt before the window first draws: Qt WebEngine draws its pages through it.
    // Whether windows may draw on a thread of their own is asked by whichever of the helper and
    // the interface thread is free first: they still do.
    void windowContextSharesWithWebPages()
    {
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {{u"QT_LOGGING_RULES"_s, u"qt.scenegraph.general.debug=true"_s}});
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray log = program.readAllStandardError();
        QVERIFY2(output.contains("dashboard frame shown at"), output.constData());
        QVERIFY2(output.contains("window context shared: yes"), output.constData());
        QVERIFY2(log.contains("threaded render loop"), log.constData());
        QCOMPARE(program.exitCode(), 0);
    }

    // The font faces of the dashboard's first frame are made while the interface's types load:
    // a text of that frame in a font the program does not make ahead would have its face made
    // only as the screen is built. The saved dashboard is a real one of the demo service, with
    // every section and card (its pictures do not load: nothing answers on port 9).
    void dashboardFontsAreMadeAhead()
    {
        const QByteArray reply = demoDashboard(QUrl(u"http://127.0.0.1:9"_s));
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {}, reply);
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        const QByteArray output = program.readAllStandardOutput();
        QVERIFY2(output.contains("dashboard frame shown at"), output.constData());
        QVERIFY2(output.contains("fonts not made ahead: none"), output.constData());
        QCOMPARE(program.exitCode(), 0);
    }

    // GStreamer, and the many libraries it brings, are not loaded on the way to the first frame:
    // the audio library comes once the window is up, and then sets up the audio output.
    void audioLibraryLoadsOnceTheWindowIsUp()
    {
        const QByteArray reply = demoDashboard(QUrl(u"http://127.0.0.1:9"_s));
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {{u"LD_DEBUG"_s, u"files"_s}}, reply); // each library as it loads
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        QCOMPARE(program.exitCode(), 0);
        const QByteArray log = program.readAllStandardError();
        QVERIFY2(log.contains("libQt6Quick.so"), "no list of the libraries loaded");
        QVERIFY(!log.contains("libgstreamer-1.0.so"));
        QVERIFY(!log.contains("libtonvela-audio.so"));

        // A run that goes on.
        QTemporaryDir home;
        QProcess running;
        startRunning(display, home.path(), reply, running);
        if (QTest::currentTestFailed())
            return;
        QByteArray said;
        const auto outputChosen = [&] {
            said += running.readAllStandardError();
            return said.contains("tonvela.audio: audio output") || said.contains("tonvela.audio: no audio device opens here");
        };
        QTRY_VERIFY_WITH_TIMEOUT(outputChosen(), 20000);
        QVERIFY2(!said.contains("audio library could not be loaded"), said.constData());
        running.kill();
        running.waitForFinished();
    }

    // The dashboard's first frame is drawn before any of its covers is asked for: fetching and
    // decoding them would only slow it. Once it is on screen, they come.
    void coversWaitForTheFirstFrame()
    {
        // Every request is recorded, answered or not: the pictures need not exist.
        FakeContentService pictures;
        const QByteArray reply = demoDashboard(pictures.baseUrl());
        QVERIFY(reply.contains(pictures.baseUrl().toString().toUtf8()));
        // The picture requests that came before `beforeUs` (microseconds since the epoch).
        const auto pictureRequests = [&pictures](qint64 beforeUs) {
            qsizetype count = 0;
            for (const FakeContentService::Request &request : pictures.requests())
                count += request.path.startsWith(u"/media/"_s) && request.receivedUs < beforeUs;
            return count;
        };

        // Until the first frame (this run ends then).
        Display display;
        QProcess program;
        runToDashboardFrame(display, program, {}, reply);
        if (display.name.isEmpty() || QTest::currentTestFailed())
            return;
        const QByteArray output = program.readAllStandardOutput();
        const qsizetype at = output.indexOf("dashboard frame shown at ");
        QVERIFY2(at >= 0, output.constData());
        const qint64 shownUs = output.mid(at + 25).split(' ').value(0).toLongLong();
        QVERIFY(shownUs > 0);
        QCOMPARE(pictureRequests(shownUs), 0);

        // A run that goes on.
        QTemporaryDir home;
        QProcess running;
        startRunning(display, home.path(), reply, running);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pictureRequests(std::numeric_limits<qint64>::max()) > 0, 20000);
        running.kill();
        running.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
