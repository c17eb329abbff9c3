// The downloads state against real transfers from a scripted server on 127.0.0.1, a real
// SQLite file and a temporary media folder: names of the files, the four orders, progress,
// storing finished downloads, playlists switched to the local file and back, deleting,
// selecting, failures and their retry.
#include "app/EventBus.h"
#include "app/Preferences.h"
#include "database/SQLiteDbProvider.h"
#include "downloads/DownloadPool.h"
#include "providers/DownloadsModel.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

Media item(qint64 id, const QString &title, const QString &streamUrl)
{
    Media media;
    media.id = id;
    media.title = title;
    media.category = u"Louvor"_s;
    media.mediaType = u"audio"_s;
    media.streamUrl = streamUrl;
    media.duration = 185000;
    return media;
}

QByteArray bytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(i * 7 + i / 251);
    return out;
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList titles(const QList<Downloads> &downloads)
{
    QStringList out;
    for (const Downloads &entry : downloads)
        out.append(entry.title);
    return out;
}

// One program's worth of downloads: its media folder, store, database, pool and model.
struct Fixture
{
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela.db"_s)};
    EventBus bus{nullptr};
    DownloadPool pool;
    std::unique_ptr<DownloadsModel> model;

    Fixture()
    {
        pool.start().waitForFinished();
        database.open().waitForFinished();
        model = std::make_unique<DownloadsModel>(pool, database, preferences, bus, folder());
        QTRY_VERIFY(!model->downloadFolder().isEmpty());
    }

    ~Fixture()
    {
        model.reset();
        // Reads of the store still under way (the model's) end before the store goes.
        awaitTask(preferences.getBool(u"fixture"_s));
    }

    QString folder() const { return dir.filePath(u"media"_s); }

    // Starts the download of `media` and waits for its row to be at the top.
    void start(const Media &media, std::optional<qint64> playlistId = std::nullopt)
    {
        awaitTask(model->initDownloads(
            Downloads::mapCurrentDownloadMedia(media, media.streamUrl, u"letra"_s, u"[C]"_s, playlistId)));
    }

    // Waits until every transfer the model follows has ended.
    bool allEnded() const
    {
        return QTest::qWaitFor([this] { return model->downloadRequests().isEmpty(); }, 10000);
    }

    Downloads::Status statusOf(qint64 id) const
    {
        const auto entry = model->isMediaInDownloads(id);
        return entry ? entry->status : Downloads::Status::Cancelled;
    }
};

} // namespace

class TestDownloadsModel : public QObject
{
    Q_OBJECT

    FakeContentService m_service;

    QString served(const QString &path, const QByteArray &body)
    {
        m_service.serve(path, FakeContentService::Reply{200, body, 0, "audio/wav"});
        return m_service.baseUrl().toString() + path;
    }

    // An address whose body never ends: its download keeps running.
    QString endless(const QString &path)
    {
        FakeContentService::Reply reply{200, bytes(1000), 0, "audio/wav"};
        reply.endlessPauseMs = 50;
        m_service.serve(path, reply);
        return m_service.baseUrl().toString() + path;
    }

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("streamUrl");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("extension") << u"http://h/media/song.mp3"_s << u"77.mp3"_s;
        QTest::newRow("no dot") << u"http://h/media/song"_s << u"77"_s;
        QTest::newRow("query kept") << u"http://h/a/b.mp3?k=1"_s << u"77.mp3?k=1"_s;
        QTest::newRow("last dot") << u"http://h/a/b.tar.gz"_s << u"77.gz"_s;
        QTest::newRow("leading dot only") << u"http://h/a/.hidden"_s << u"77"_s;
        QTest::newRow("dot in a folder") << u"http://h/v1.2/audio"_s << u"77"_s;
        QTest::newRow("climbing") << u"http://h/a/..%2F..%2Fx/../../etc/passwd"_s << u"77"_s;
    }

    void fileNames()
    {
        QFETCH(QString, streamUrl);
        QFETCH(QString, fileName);
        QCOMPARE(DownloadsModel::fileNameFor(77, streamUrl), fileName);
        QVERIFY(!DownloadsModel::fileNameFor(77, streamUrl).contains(u'/'));
    }

    void sortOrders_data()
    {
        QTest::addColumn<int>("sortBy");
        QTest::addColumn<QStringList>("expected");
        // Read newest first: beta, Alpha, ábaco.
        QTest::newRow("newest first") << 0 << QStringList{u"beta"_s, u"Alpha"_s, u"ábaco"_s};
        QTest::newRow("oldest first") << 1 << QStringList{u"ábaco"_s, u"Alpha"_s, u"beta"_s};
        QTest::newRow("A to Z") << 2 << QStringList{u"Alpha"_s, u"beta"_s, u"ábaco"_s};
        QTest::newRow("Z to A") << 3 << QStringList{u"ábaco"_s, u"beta"_s, u"Alpha"_s};
        QTest::newRow("unknown") << 4 << QStringList{u"beta"_s, u"Alpha"_s, u"ábaco"_s};
        QTest::newRow("negative") << -1 << QStringList{u"beta"_s, u"Alpha"_s, u"ábaco"_s};
    }

    // The order chosen is stored and applied to the rows read from the database.
    void sortOrders()
    {
        QFETCH(int, sortBy);
        QFETCH(QStringList, expected);
        Fixture fixture;
        qint64 time = 1000;
        for (const QString &title : {u"ábaco"_s, u"Alpha"_s, u"beta"_s}) {
            Downloads row = Downloads::mapCurrentDownloadMedia(item(time, title, u"%1.mp3"_s.arg(time)), {}, {}, {},
                                                               std::nullopt);
            row.timeStamp = ++time;
            fixture.database.addNewDownloadItem(row).waitForFinished();
        }
        awaitTask(fixture.model->setSortBy(sortBy));
        QTRY_COMPARE(titles(fixture.model->downloads()), expected);
        QCOMPARE(fixture.model->sortBy(), sortBy);
        QCOMPARE(awaitTask(fixture.preferences.getInt(DownloadsModel::sortKey)), std::optional<qint64>(sortBy));
    }

    // A download lands at the top, goes through its states to finished, keeps the variant's
    // lyrics and chords, and is stored; the file is the server's, byte for byte.
    void downloadIsStoredWhenFinished()
    {
        Fixture fixture;
        QAbstractItemModelTester tester(fixture.model.get());
        const QByteArray body = bytes(300000);
        const QString url = served(u"/media/audio/song.wav"_s, body);
        fixture.start(item(12, u"Canção"_s, url));

        QCOMPARE(fixture.model->count(), 1);
        const Downloads entry = fixture.model->downloads().constFirst();
        QCOMPARE(entry.streamUrl, u"12.wav"_s);
        QCOMPARE(entry.downloadUrl, url);
        QCOMPARE(fixture.model->downloadRequests().size(), 1);
        QVERIFY(fixture.allEnded());
        QCOMPARE(fixture.statusOf(12), Downloads::Status::Finished);

        QCOMPARE(fileContents(fixture.folder() + u"/12.wav"_s), body);
        QVERIFY(!QFile::exists(fixture.folder() + u"/12.wav.part"_s));
        const QList<Downloads> stored = fixture.database.getAllDownloads().result();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().streamUrl, u"12.wav"_s);
        QCOMPARE(stored.constFirst().downloadUrl, url);
        QCOMPARE(stored.constFirst().lyrics, u"letra"_s);
        QCOMPARE(stored.constFirst().chord, u"[C]"_s);
        QVERIFY(fixture.model->isMediaDownloaded(12));
        QCOMPARE(fixture.model->isMediaDownloaded(12)->http, std::optional<bool>(false));
    }

    void progressIsWholePercent()
    {
        Fixture fixture;
        fixture.start(item(5, u"Longa"_s, endless(u"/media/audio/long-progress.wav"_s)));
        const std::shared_ptr<DownloadRequest> request = fixture.model->downloadRequests().constFirst();
        for (const auto &[fraction, percent] : {std::pair{0.256, 25}, std::pair{0.999, 99}, std::pair{0.0, 0}}) {
            emit request->progressChanged(fraction);
            QCOMPARE(fixture.model->downloads().constFirst().progress, std::optional<qint64>(percent));
            QCOMPARE(fixture.model->index(0).data(DownloadsModel::ProgressRole).toInt(), percent);
        }
        request->cancel();
    }

    // Asking again for an item already downloaded replaces it: one row, at the top, new file.
    void downloadingAgainReplacesTheOldCopy()
    {
        Fixture fixture;
        const QString first = served(u"/media/audio/old.wav"_s, bytes(1000));
        fixture.start(item(8, u"Antiga"_s, first));
        fixture.start(item(9, u"Outra"_s, served(u"/media/audio/other.wav"_s, bytes(2000))));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.database.getAllDownloads().result().size(), 2, 10000);

        const QByteArray newer = bytes(5000);
        fixture.start(item(8, u"Antiga"_s, served(u"/media/audio/new.mp3"_s, newer)));
        QVERIFY(fixture.allEnded());
        QCOMPARE(fixture.statusOf(8), Downloads::Status::Finished);
        QCOMPARE(titles(fixture.model->downloads()), (QStringList{u"Antiga"_s, u"Outra"_s}));
        QTRY_VERIFY(!QFile::exists(fixture.folder() + u"/8.wav"_s));
        QCOMPARE(fileContents(fixture.folder() + u"/8.mp3"_s), newer);
        QTRY_COMPARE(fixture.database.getAllDownloads().result().size(), 2);
    }

    // Asking again while the first transfer still runs cancels it: never two on one file.
    void downloadingAgainWhileRunningCancelsTheFirst()
    {
        Fixture fixture;
        const QString url = endless(u"/media/audio/running-twice.wav"_s);
        fixture.start(item(14, u"Duas vezes"_s, url));
        const std::shared_ptr<DownloadRequest> first = fixture.model->downloadRequests().constFirst();
        fixture.start(item(14, u"Duas vezes"_s, url));
        QCOMPARE(first->state(), DownloadRequest::State::Cancelled);
        QCOMPARE(fixture.model->count(), 1);
        QCOMPARE(fixture.model->downloadRequests().size(), 1);
        QVERIFY(fixture.model->downloadRequests().constFirst() != first);
        fixture.model->downloadRequests().constFirst()->cancel();
    }

    // A running download deleted from the list is cancelled and never stored.
    void deletingARunningDownloadCancelsIt()
    {
        Fixture fixture;
        fixture.start(item(21, u"Sem fim"_s, endless(u"/media/audio/endless.wav"_s)));
        const std::shared_ptr<DownloadRequest> request = fixture.model->downloadRequests().constFirst();
        QTRY_COMPARE_WITH_TIMEOUT(request->state(), DownloadRequest::State::Started, 10000);

        awaitTask(fixture.model->deleteItem(fixture.model->downloads().constFirst()));
        QCOMPARE(fixture.model->count(), 0);
        QVERIFY(fixture.model->downloadRequests().isEmpty());
        QTRY_COMPARE(request->state(), DownloadRequest::State::Cancelled);
        QTest::qWait(100);
        QVERIFY(fixture.database.getAllDownloads().result().isEmpty());
        QVERIFY(!QFile::exists(fixture.folder() + u"/21.wav"_s));
    }

    // A reload (here: another order) keeps the rows of running transfers, so that their end
    // is still stored.
    void reloadKeepsRunningDownloads()
    {
        Fixture fixture;
        fixture.start(item(31, u"Corrente"_s, endless(u"/media/audio/kept.wav"_s)));
        const std::shared_ptr<DownloadRequest> request = fixture.model->downloadRequests().constFirst();
        awaitTask(fixture.model->setSortBy(2));
        QTRY_COMPARE(fixture.model->sortBy(), 2);
        QVERIFY(fixture.model->isMediaInDownloads(31));
        QCOMPARE(fixture.model->downloads().constFirst().id, 31);

        // Pausing an ended request does nothing. (Its row may be gone by then: a cancelled
        // transfer is not stored, and a reload still under way leaves it out.)
        const Downloads running = fixture.model->downloads().constFirst();
        request->cancel();
        QTRY_VERIFY(fixture.model->downloadRequests().isEmpty());
        QSignalSpy changed(fixture.model.get(), &DownloadsModel::changed);
        fixture.model->pauseDownload(running);
        QCOMPARE(changed.count(), 0);
    }

    // A download started from a playlist's screen switches every playlist row that streams
    // from that address to the local file, and tells that playlist only. Deleting the
    // download later points those rows back at the network, so that they still play.
    void playlistRowsFollowTheLocalFile()
    {
        Fixture fixture;
        const QString url = served(u"/media/audio/hymn.wav"_s, bytes(4000));
        const Media hymn = item(40, u"Hino"_s, url);
        for (qint64 playlist : {1, 2})
            fixture.database.addMediaToPlaylists(hymn, playlist).waitForFinished();
        fixture.database.addMediaToPlaylists(item(41, u"Outro"_s, u"http://h/other.wav"_s), 1).waitForFinished();
        QList<qint64> told;
        fixture.bus.on<OnPlaylistItemDownloaded>(this, [&told](const OnPlaylistItemDownloaded &event) {
            told.append(event.playlistId);
        });

        fixture.start(hymn, 2);
        QTRY_COMPARE_WITH_TIMEOUT(told, QList<qint64>{2}, 10000);
        for (qint64 playlist : {1, 2}) {
            const QList<Media> rows = fixture.database.getAllPlaylistsMedia(playlist).result();
            QCOMPARE(rows.constFirst().streamUrl, u"40.wav"_s);
            QCOMPARE(rows.constFirst().http, std::optional<bool>(false));
        }
        QCOMPARE(fixture.database.getAllPlaylistsMedia(1).result().at(1).streamUrl, u"http://h/other.wav"_s);

        awaitTask(fixture.model->deleteExistingMedia(40));
        QVERIFY(!QFile::exists(fixture.folder() + u"/40.wav"_s));
        QVERIFY(fixture.database.getAllDownloads().result().isEmpty());
        for (qint64 playlist : {1, 2}) {
            const Media row = fixture.database.getAllPlaylistsMedia(playlist).result().constFirst();
            QCOMPARE(row.streamUrl, url);
            QCOMPARE(row.http, std::optional<bool>(true));
        }
        QTest::qWait(50);
        QCOMPARE(told, QList<qint64>{2});
    }

    // Selecting every download twice selects each once; deleting the selection removes
    // rows and files and clears it.
    void selection()
    {
        Fixture fixture;
        for (qint64 id : {51, 52, 53})
            fixture.start(item(id, u"Item %1"_s.arg(id), served(u"/media/audio/s%1.wav"_s.arg(id), bytes(3000))));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.database.getAllDownloads().result().size(), 3, 10000);

        fixture.model->addAllDownloadsToselectedItems(true);
        fixture.model->addAllDownloadsToselectedItems(true);
        QCOMPARE(fixture.model->selectedCount(), 3);
        fixture.model->removeMediaFromItems(fixture.model->downloads().at(1));
        QCOMPARE(fixture.model->selectedCount(), 2);
        QVERIFY(!fixture.model->isMediaInSelectedItems(fixture.model->downloads().at(1).id));
        QVERIFY(!fixture.model->index(1).data(DownloadsModel::SelectedRole).toBool());
        QVERIFY(fixture.model->index(0).data(DownloadsModel::SelectedRole).toBool());

        const qint64 kept = fixture.model->downloads().at(1).id;
        fixture.model->deleteSelection();
        QCOMPARE(fixture.model->selectedCount(), 0);
        QTRY_COMPARE(fixture.model->count(), 1);
        QCOMPARE(fixture.model->downloads().constFirst().id, kept);
        QTRY_COMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{u"%1.wav"_s.arg(kept)});
    }

    // A failing server marks the entry failed, with the reason; the model goes on, and a
    // retry once the server is back finishes the download.
    void failureIsShownAndRetried()
    {
        Fixture fixture;
        const QString path = u"/media/audio/flaky.wav"_s;
        m_service.serve(path, FakeContentService::Reply{500, "broken", 0, "text/plain"});
        fixture.start(item(61, u"Instável"_s, m_service.baseUrl().toString() + path));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.model->index(0).data(DownloadsModel::FailureRole).toString().isEmpty(),
                                 10000);
        QVERIFY(fixture.model->downloadRequests().size() == 1);
        QVERIFY(!QFile::exists(fixture.folder() + u"/61.wav"_s));

        const QByteArray body = bytes(7000);
        served(path, body);
        fixture.model->resumeAt(0);
        QCOMPARE(fixture.model->index(0).data(DownloadsModel::FailureRole).toString(), QString());
        QVERIFY(fixture.allEnded());
        QCOMPARE(fixture.statusOf(61), Downloads::Status::Finished);
        QCOMPARE(fileContents(fixture.folder() + u"/61.wav"_s), body);
    }
};

QTEST_GUILESS_MAIN(TestDownloadsModel)
#include "tst_downloadsmodel.moc"
