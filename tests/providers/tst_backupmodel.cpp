// Backup and restore of the playlists: the requests as sent, how each answer ends a run, and
// the merge of a restore into a real SQLite file, against a scripted service and against the
// demo content service.
#include "app/EventBus.h"
#include "database/SQLiteDbProvider.h"
#include "models/Downloads.h"
#include "providers/BackupModel.h"
#include "providers/PlaylistsModel.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/FakeContentService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

template<class T>
T wait(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

Media item(qint64 id)
{
    Media media;
    media.id = id;
    media.title = u"Item %1"_s.arg(id);
    media.mediaType = u"audio"_s;
    media.streamUrl = u"http://127.0.0.1/audio/%1.mp3"_s.arg(id);
    media.downloadUrl = u"http://127.0.0.1/download/%1.mp3"_s.arg(id);
    media.http = true;
    media.duration = 1000;
    return media;
}

const QString success = u"Sucesso"_s;
const QString backedUp = u"O backup da sua conta foi bem-sucedido"_s;
const QString restored = u"A restauração da sua conta foi bem-sucedida"_s;

// A device: its database, its playlists and the backup state of a screen, talking to `base`.
// What the screen is told is kept in `events`: "busy", "idle", "alert:TITLE:TEXT".
struct Device
{
    explicit Device(const QUrl &base)
        : service(base)
    {
        database.open().waitForFinished();
        QObject::connect(&model, &BackupModel::busyChanged, [this] { events << (model.busy() ? u"busy"_s : u"idle"_s); });
        QObject::connect(&model, &BackupModel::alert, [this](const QString &title, const QString &message) {
            events << u"alert:%1:%2"_s.arg(title, message);
        });
    }

    void signIn(const QString &email, const QString &token = {})
    {
        database.insertUser(Userdata{email, u"Ana"_s}).waitForFinished();
        service.setAuthToken(token);
    }

    // Presses backup (or restore) and waits until the screen has been told how it ended.
    bool run(bool restore)
    {
        events.clear();
        if (restore)
            model.restorefiles();
        else
            model.backupfiles();
        return QTest::qWaitFor([this] { return !model.busy() && events.size() >= 3; }, 20000);
    }

    void playlist(qint64 id, const QString &title, const QList<Media> &entries = {})
    {
        database.newPlaylistwithID(id, title, u"audio"_s).waitForFinished();
        for (const Media &entry : entries)
            database.addMediaToPlaylists(entry, id).waitForFinished();
    }

    QList<Playlists> playlists() { return wait(database.getAllPlaylists()); }
    QList<Media> entries(qint64 playlistId) { return wait(database.getAllPlaylistsMedia(playlistId)); }
    QList<qint64> ids(qint64 playlistId)
    {
        QList<qint64> out;
        for (const Media &entry : entries(playlistId))
            out.append(entry.id);
        return out;
    }

    // Makes every insert of item `id` into a playlist fail, through another connection.
    void refuseEntry(qint64 id)
    {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"saboteur"_s);
            other.setDatabaseName(database.path());
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY2(query.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON media_playlists WHEN NEW.id = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(id)),
                     qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(u"saboteur"_s);
    }

    QTemporaryDir dir;
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};
    EventBus bus{nullptr};
    ContentService service;
    PlaylistsModel playlistsModel{database, bus, service};
    BackupModel model{service, database, playlistsModel};
    QStringList events;
};

QStringList ended(const QString &title, const QString &message)
{
    return {u"busy"_s, u"idle"_s, u"alert:%1:%2"_s.arg(title, message)};
}

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// A free port of 127.0.0.1 where nothing listens.
QUrl closedAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(u"http://127.0.0.1:%1"_s.arg(probe.serverPort()));
}

} // namespace

class TestBackupModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_demoData;
    DevServerProcess m_demo;

    // Registers `email` at the demo service; the token of its sign-in.
    QString signUp(const QString &email)
    {
        ContentService service(m_demo.base());
        const QString password = u"segredo-9"_s;
        ContentService::errorTest(ContentService::parseObject(awaitTask(service.send(
            u"registerUser"_s, {{u"email"_s, email}, {u"name"_s, u"Ana"_s}, {u"password"_s, password}}))));
        const QJsonObject login = ContentService::parseObject(
            awaitTask(service.send(u"loginUser"_s, {{u"email"_s, email}, {u"password"_s, password}})));
        return login.value("token"_L1).toString();
    }

    // The audio items of the demo catalogue's first page.
    QList<Media> catalogue()
    {
        ContentService service(m_demo.base());
        return ContentService::decodeList(
            awaitTask(service.send(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                      {u"media_type"_s, u"audio"_s}, {u"page"_s, u"0"_s}})),
            u"media"_s, &Media::listFromJson);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_demo.start(m_demoData.path(), &error) >= 0, qPrintable(error));
    }

    // The backup request as sent: the stored user's e-mail, then the kind, then the two lists
    // as texts holding their JSON, every object's keys in the order the service reads them.
    void backupRequestAsSent_data()
    {
        QTest::addColumn<bool>("withPlaylists");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no playlists") << false
                                      << QByteArray("{\"data\":{\"email\":\"ana@example.com\",\"type\":\"playlist\","
                                                    "\"playlists\":\"[]\",\"playlistmedia\":\"[]\"}}");
        QTest::newRow("two playlists")
            << true
            << QByteArray("{\"data\":{\"email\":\"ana@example.com\",\"type\":\"playlist\","
                          "\"playlists\":\"[{\\\"playlistid\\\":3,\\\"type\\\":\\\"audio\\\",\\\"name\\\":\\\"Ensaio \\\\\\\"1\\\\\\\"\\\"},"
                          "{\\\"playlistid\\\":4,\\\"type\\\":\\\"audio\\\",\\\"name\\\":\\\"Culto\\\"}]\","
                          "\"playlistmedia\":\"["
                          "{\\\"media\\\":7,\\\"playlistid\\\":3,\\\"itmhttp\\\":1,\\\"itmlink\\\":\\\"http://127.0.0.1/audio/7.mp3\\\","
                          "\\\"itmlyrics\\\":\\\"Lá\\\\nlá\\\",\\\"itmchord\\\":null},"
                          "{\\\"media\\\":8,\\\"playlistid\\\":4,\\\"itmhttp\\\":0,\\\"itmlink\\\":\\\"http://127.0.0.1/download/8.mp3\\\","
                          "\\\"itmlyrics\\\":null,\\\"itmchord\\\":\\\"[C]\\\"},"
                          "{\\\"media\\\":9,\\\"playlistid\\\":4,\\\"itmhttp\\\":0,\\\"itmlink\\\":\\\"http://127.0.0.1/audio/9.mp3\\\","
                          "\\\"itmlyrics\\\":null,\\\"itmchord\\\":null}]\"}}");
    }

    void backupRequestAsSent()
    {
        QFETCH(bool, withPlaylists);
        QFETCH(QByteArray, body);
        FakeContentService server;
        server.answer(u"backupmedia"_s, "{}"_ba);
        Device device(server.baseUrl());
        device.signIn(u"ana@example.com"_s);
        if (withPlaylists) {
            Media copy = item(7); // a copy frozen in one key: its other keys are empty texts
            copy.stream_url_plus_one = u""_s;
            copy.lyrics = u"Lá\nlá"_s;
            Media local = item(8); // a local copy: its link is where it was downloaded from
            local.http = false;
            local.stream_url_plus_one = u"http://127.0.0.1/audio/8+1.mp3"_s;
            local.chord = u"[C]"_s;
            device.playlist(3, u"Ensaio \"1\""_s, {copy});
            device.playlist(4, u"Culto"_s, {local, item(9)}); // no keys at all
        }

        QVERIFY(device.run(false));
        QCOMPARE(device.events, ended(success, backedUp));
        QCOMPARE(server.requestsTo(u"backupmedia"_s).size(), 1);
        QCOMPARE(QString::fromUtf8(server.lastRequest().body), QString::fromUtf8(body));
    }

    // Any status from 200 to 299 ends a backup or restore well; any other, or no answer,
    // ends it with "Error" and the failure, and nothing is restored.
    void statusesOfBothRequests_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QString>("alert"); // empty: success
        for (const bool restore : {false, true}) {
            const char *kind = restore ? "restore" : "backup";
            QTest::addRow("%s 200", kind) << restore << 200 << QString();
            QTest::addRow("%s 201", kind) << restore << 201 << QString();
            QTest::addRow("%s 299", kind) << restore << 299 << QString();
            QTest::addRow("%s 404", kind) << restore << 404 << u"HTTP 404"_s;
            QTest::addRow("%s 500", kind) << restore << 500 << u"HTTP 500"_s;
            QTest::addRow("%s unreachable", kind) << restore << 0 << u"Connection refused"_s;
        }
    }

    void statusesOfBothRequests()
    {
        QFETCH(bool, restore);
        QFETCH(int, status);
        QFETCH(QString, alert);
        FakeContentService server;
        const QByteArray answer = "{\"playlists\":[{\"playlistid\":2,\"name\":\"B\",\"type\":\"audio\"}],\"media\":[]}";
        server.answer(restore ? u"syncmedia"_s : u"backupmedia"_s, FakeContentService::Reply{status, answer});
        Device device(status ? server.baseUrl() : closedAddress());
        device.signIn(u"ana@example.com"_s);

        QVERIFY(device.run(restore));
        const QString message = restore ? restored : backedUp;
        QCOMPARE(device.events, alert.isEmpty() ? ended(success, message) : ended(u"Error"_s, alert));
        QCOMPARE(device.playlists().size(), restore && alert.isEmpty() ? 1 : 0);
        if (restore && status) {
            const QByteArray sent = server.lastRequest().body;
            QCOMPARE(sent, "{\"data\":{\"email\":\"ana@example.com\",\"type\":\"playlist\"}}"_ba);
        }
    }

    // A restore adds the playlists that are missing (with their ids), keeps the ones there
    // (with their names), and puts each entry at the end of its playlist, once, as the local
    // download when there is one. Doing it again changes nothing.
    void restoreMerges()
    {
        FakeContentService server;
        // 10: a copy in one key; 12: a full catalogue item that is also downloaded here;
        // 13: a copy without a playlist; 14: a full catalogue item.
        QJsonObject full = json("{\"id\":12,\"playlistid\":6,\"itmhttp\":0,\"title\":\"Doze\",\"type\":\"audio\",\n"
"            \"category\":\"Louvor\",\"cover_photo\":\"c.png\",\"video_type\":null,\"description\":\"d\",\"download_url\":\"u\",\n"
"            \"can_download\":0,\"user_liked\":false,\"duration\":10,\"comments_count\":1,\"likes_count\":2,\n"
"            \"views_count\":3,\"stream\":\"s\",\"source4\":\"s+1\",\"lyricsnochords\":\"L\",\n"
"            \"chord\":\"C\",\"chord4\":\"C+1\"}");
        QJsonObject other = full;
        other.insert("id"_L1, 14);
        other.insert("playlistid"_L1, u"6"_s);
        const QJsonObject copy = json("{\"id\":10,\"playlistid\":\"5\",\"itmhttp\":\"1\",\"title\":\"Dez\",\"category\":null,\n"
"            \"can_download\":1,\"user_liked\":\"TRUE\",\"duration\":5,\"comments_count\":0,\"likes_count\":0,\"views_count\":0,\n"
"            \"itmlink\":\"http://127.0.0.1/audio/10+2.mp3\",\"itmlyrics\":\"letra\",\"itmchord\":\"[D]\"}");
        QJsonObject loose = copy;
        loose.insert("id"_L1, 13);
        loose.remove("playlistid"_L1);
        const QJsonObject answer{
            {u"playlists"_s, QJsonArray{json("{\"playlistid\":\"5\",\"name\":\"Nome do backup\",\"type\":\"video\"}"),
                                        json("{\"playlistid\":6,\"name\":\"Nova\",\"type\":\"audio\"}")}},
            {u"media"_s, QJsonArray{copy, full, loose, other}}};
        server.answer(u"syncmedia"_s, QJsonDocument(answer).toJson());

        Device device(server.baseUrl());
        device.signIn(u"ana@example.com"_s);
        device.playlist(5, u"Minha"_s, {item(10), item(11)});
        Media downloaded = item(12);
        downloaded.streamUrl = u"/home/ana/Documents/tonvela/12.mp3"_s;
        downloaded.http = false;
        Downloads download;
        static_cast<Media &>(download) = downloaded;
        download.progress = 100;
        download.timeStamp = 1;
        device.database.addNewDownloadItem(download).waitForFinished();

        for (int run = 0; run < 2; ++run) {
            QVERIFY(device.run(true));
            QCOMPARE(device.events, ended(success, restored));
            QCOMPARE(device.playlists(), (QList<Playlists>{{5, u"Minha"_s, u"audio"_s}, {6, u"Nova"_s, u"audio"_s}}));
            QCOMPARE(device.ids(5), (QList<qint64>{11, 10}));
            QCOMPARE(device.ids(6), (QList<qint64>{12, 14}));
            QCOMPARE(device.ids(0), (QList<qint64>{13}));
        }
        const Media restoredCopy = device.entries(5).last();
        QCOMPARE(restoredCopy.streamUrl, u"http://127.0.0.1/audio/10+2.mp3"_s);
        QCOMPARE(restoredCopy.lyrics, u"letra"_s);
        QCOMPARE(restoredCopy.chord, u"[D]"_s);
        QCOMPARE(restoredCopy.http, std::optional<bool>(true));
        QCOMPARE(restoredCopy.userLiked, std::optional<bool>(true));
        QCOMPARE(restoredCopy.stream_url_plus_one, u""_s);
        QCOMPARE(restoredCopy.chord_minus_four, u""_s);
        QCOMPARE(restoredCopy.lyrics_plus_three, u""_s);
        const QList<Media> six = device.entries(6);
        QCOMPARE(six[0].streamUrl, downloaded.streamUrl);
        QCOMPARE(six[0].http, std::optional<bool>(false));
        QCOMPARE(six[1].stream_url_plus_one, u"s+1"_s);
        QCOMPARE(six[1].chord_plus_one, u"C+1"_s);
        QCOMPARE(six[1].lyrics_minus_two, u"L"_s);
        // The screens show the result.
        QTRY_COMPARE_WITH_TIMEOUT(device.playlistsModel.count(), 2, 5000);
    }

    // An answer that does not decode, or a database that refuses part of it, leaves the
    // playlists exactly as they were; the run ends with "Error" and why.
    void brokenRestoreChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("refused"); // an item the database refuses to store; 0: none
        QTest::addColumn<QString>("alert");
        const QByteArray good = "{\"playlistid\":5,\"name\":\"Minha\",\"type\":\"audio\"},{\"playlistid\":6,\"name\":\"N\",\"type\":\"audio\"}";
        const QByteArray entries = "{\"id\":10,\"playlistid\":5,\"itmhttp\":1,\"can_download\":1,\"duration\":1,\n"
"            \"comments_count\":0,\"likes_count\":0,\"views_count\":0},{\"id\":20,\"playlistid\":6,\"itmhttp\":1,\n"
"            \"can_download\":1,\"duration\":1,\"comments_count\":0,\"likes_count\":0,\"views_count\":0}";
        const QString unreadable = u"O backup recebido não pôde ser lido: "_s;
        QTest::newRow("not JSON") << "<html>"_ba << 0ll << unreadable + u"not JSON: illegal value"_s;
        QTest::newRow("a list") << "[]"_ba << 0ll << unreadable + u"not a JSON object"_s;
        QTest::newRow("no media") << "{\"playlists\":[" + good + "]}" << 0ll << unreadable + u"\"media\" is not a list"_s;
        QTest::newRow("playlist without name")
            << "{\"playlists\":[" + good + ",{\"playlistid\":7,\"type\":\"audio\"}],\"media\":[" + entries + "]}" << 0ll
            << unreadable + u"\"name\": missing or not a text"_s;
        QTest::newRow("playlist without type")
            << "{\"playlists\":[" + good + ",{\"playlistid\":7,\"name\":\"X\"}],\"media\":[" + entries + "]}" << 0ll
            << unreadable + u"\"type\": missing or not a text"_s;
        QTest::newRow("entry without itmhttp")
            << "{\"playlists\":[" + good + "],\"media\":[" + entries + ",{\"id\":30,\"playlistid\":6}]}" << 0ll
            << unreadable + u"\"itmhttp\": missing"_s;
        QTest::newRow("database refuses an entry")
            << "{\"playlists\":[" + good + "],\"media\":[" + entries + "]}" << 20ll
            << u"As playlists não puderam ser gravadas neste aparelho; nada foi mudado."_s;
    }

    void brokenRestoreChangesNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, refused);
        QFETCH(QString, alert);
        FakeContentService server;
        server.answer(u"syncmedia"_s, answer);
        Device device(server.baseUrl());
        device.signIn(u"ana@example.com"_s);
        device.playlist(5, u"Minha"_s, {item(10), item(11)});
        if (refused)
            device.refuseEntry(refused);
        const QList<Media> before = device.entries(5);

        QVERIFY(device.run(true));
        QCOMPARE(device.events.mid(0, 2), (QStringList{u"busy"_s, u"idle"_s}));
        QVERIFY2(device.events.value(2).startsWith(u"alert:Error:"_s + alert), qPrintable(device.events.value(2)));
        QCOMPARE(device.playlists(), (QList<Playlists>{{5, u"Minha"_s, u"audio"_s}}));
        QCOMPARE(device.ids(5), (QList<qint64>{10, 11}));
        QCOMPARE(device.entries(5), before);
    }

    // With the demo service: a first backup of nothing (which it answers 201), then the
    // playlists of one device restored twice on another, where playlist 1 exists by another
    // name; catalogue items come back whole and copies frozen in one key as they were.
    void roundTripThroughTheDemoService()
    {
        const QString token = signUp(u"ida-e-volta@example.com"_s);
        const QList<Media> tracks = catalogue();
        QVERIFY(tracks.size() >= 2);

        Device first(m_demo.base());
        first.signIn(u"ida-e-volta@example.com"_s, token);
        QVERIFY(first.run(false));
        QCOMPARE(first.events, ended(success, backedUp));

        const Media frozen = Media::mapCurrentPlaylistMedia(tracks[1], tracks[1].stream_url_plus_two,
                                                            tracks[1].lyrics, tracks[1].chord_plus_two);
        first.playlist(1, u"Ensaio"_s, {tracks[0], frozen});
        first.playlist(2, u"Culto"_s, {frozen});
        QVERIFY(first.run(false));
        QCOMPARE(first.events, ended(success, backedUp));

        Device second(m_demo.base());
        second.signIn(u"ida-e-volta@example.com"_s, token);
        second.playlist(1, u"Meu nome"_s, {item(99)});
        for (int run = 0; run < 2; ++run) {
            QVERIFY(second.run(true));
            QCOMPARE(second.events, ended(success, restored));
        }
        QCOMPARE(second.playlists(), (QList<Playlists>{{1, u"Meu nome"_s, u"audio"_s}, {2, u"Culto"_s, u"audio"_s}}));
        QCOMPARE(second.ids(1), (QList<qint64>{99, tracks[0].id, frozen.id}));
        QCOMPARE(second.ids(2), (QList<qint64>{frozen.id}));
        const QList<Media> one = second.entries(1);
        QCOMPARE(one[1].streamUrl, tracks[0].streamUrl);
        QCOMPARE(one[1].stream_url_plus_two, tracks[0].stream_url_plus_two);
        QCOMPARE(one[1].chord_minus_one, tracks[0].chord_minus_one);
        QCOMPARE(one[2].streamUrl, tracks[1].stream_url_plus_two);
        QCOMPARE(one[2].chord, tracks[1].chord_plus_two);
        QCOMPARE(one[2].lyrics, tracks[1].lyrics);
        QCOMPARE(one[2].stream_url_plus_two, u""_s);
    }

    // A backup far larger than a form body may be (2,000 entries) goes through whole.
    void largeBackupThroughTheDemoService()
    {
        const QString token = signUp(u"grande@example.com"_s);
        Device first(m_demo.base());
        first.signIn(u"grande@example.com"_s, token);
        QList<Media> entries;
        for (qint64 id = 1; id <= 2000; ++id) {
            entries.append(item(100000 + id));
            entries.last().playlistId = 1;
        }
        first.database.restorePlaylists({{1, u"Grande"_s, u"audio"_s}}, entries).waitForFinished();
        QVERIFY(first.run(false));
        QCOMPARE(first.events, ended(success, backedUp));

        Device second(m_demo.base());
        second.signIn(u"grande@example.com"_s, token);
        QVERIFY(second.run(true));
        QCOMPARE(second.events, ended(success, restored));
        QCOMPARE(second.ids(1), first.ids(1));
    }
};

QTEST_GUILESS_MAIN(TestBackupModel)
#include "tst_backupmodel.moc"
