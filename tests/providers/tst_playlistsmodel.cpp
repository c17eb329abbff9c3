// The playlists state and a playlist screen's state on a real SQLite file: what each change
// stores, the reload that follows it, the events, and failures that leave the playlist as it was.
#include "app/EventBus.h"
#include "database/SQLiteDbProvider.h"
#include "providers/PlaylistMediaScreenModel.h"
#include "providers/PlaylistsModel.h"
#include "service/ContentService.h"
#include "support/PlaylistInsertFault.h"
#include "support/AwaitTask.h"

#include <QAbstractItemModelTester>
#include <QCoroFuture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Title, cover and stream all follow from the id, so a test can name the expected cover as
// item(4).coverPhoto without keeping the object.
Media item(qint64 id, const QString &type = u"audio"_s)
{
    Media media;
    media.id = id;
    media.title = u"Item %1"_s.arg(id);
    media.category = u"Louvor"_s;
    media.mediaType = type;
    media.coverPhoto = u"http://127.0.0.1/covers/%1.png"_s.arg(id);
    media.streamUrl = u"http://127.0.0.1/audio/%1.mp3"_s.arg(id);
    return media;
}

// Keeps order and duplicates, since both are part of what the tests compare.
QList<qint64> ids(const QList<Media> &list)
{
    QList<qint64> out;
    for (const Media &media : list)
        out.append(media.id);
    return out;
}

template<class T>
T wait(QFuture<T> future)
{
    // Blocks without turning the event loop, so it suits only futures that finish without this
    // thread's help. Tasks of the model go through awaitTask instead.
    future.waitForFinished();
    return future.result();
}

struct Fixture
{
    // Members are destroyed in reverse: the model goes before the database, bus and service it was
    // given, and the folder goes last, after the database that has its file there.
    QTemporaryDir dir;
    SQLiteDbProvider database{dir.filePath(u"tonvela.db"_s)};
    EventBus bus{nullptr};
    ContentService service{QUrl(u"http://127.0.0.1:9"_s)}; // asked nothing here
    std::unique_ptr<PlaylistsModel> model;

    Fixture()
    {
        // The database has to be open before the model is made and loads its first, empty list.
        database.open().waitForFinished();
        model = std::make_unique<PlaylistsModel>(database, bus, service);
        awaitTask(model->getPlaylists());
    }

    qint64 playlist(const QString &title, const QList<qint64> &items = {})
    {
        // Writes straight to the database, so the model's rows do not follow by themselves. A test
        // that reads rows needs a reload afterwards, which changeAndReload() brings.
        const qint64 id = wait(database.newPlaylist(title, u"audio"_s));
        for (qint64 entry : items)
            database.addMediaToPlaylists(item(entry), id).waitForFinished();
        return id;
    }

    // Asks for the entries anew on each call, which lets it stand inside a QTRY_ macro as well.
    QList<qint64> stored(qint64 playlistId) { return ids(awaitTask(model->getPlaylistsMedia(playlistId))); }

    // Starts a change and waits for the reload it starts. The spy is in place first: when the
    // database is quick, the whole reload may finish before the change's task first suspends.
    template<class Change>
    void changeAndReload(Change &&start)
    {
        QSignalSpy reloaded(model.get(), &PlaylistsModel::changed);
        awaitTask(start());
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), 5000);
    }

    // Acts on the database file by its path, and makes inserts of items titled "boom" fail from
    // then on. Entries already stored stay readable.
    void failInsertsOfBoom() { failPlaylistInsertsOfBoom(database.path()); }
};

} // namespace

class TestPlaylistsModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowEachPlaylistWithItsCountAndFirstCover()
    {
        Fixture f;
        // Stays attached while the reload runs, so row signals that do not match the rows fail the
        // test too.
        QAbstractItemModelTester tester(f.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Item 4 is stored before item 2, so the cover check below proves that the first entry
        // counts, not the lowest id.
        const qint64 filled = f.playlist(u"Culto"_s, {4, 2});
        f.changeAndReload([&] { return f.model->createPlaylist(u"Ensaio"_s, u"video"_s); });

        QCOMPARE(f.model->count(), 2);
        const QModelIndex first = f.model->index(0);
        QCOMPARE(first.data(PlaylistsModel::PlaylistIdRole).toLongLong(), filled);
        QCOMPARE(first.data(PlaylistsModel::ItemCountRole).toInt(), 2);
        QCOMPARE(first.data(PlaylistsModel::CoverRole).toString(), item(4).coverPhoto);
        // The new one comes last, empty, with the type it was made with.
        const QModelIndex last = f.model->index(1);
        QCOMPARE(last.data(PlaylistsModel::TitleRole).toString(), u"Ensaio"_s);
        QCOMPARE(last.data(PlaylistsModel::TypeRole).toString(), u"video"_s);
        QCOMPARE(last.data(PlaylistsModel::ItemCountRole).toInt(), 0);
        QCOMPARE(last.data(PlaylistsModel::CoverRole).toString(), u""_s);
        // Two playlists exist, so a size of 1 shows that the argument limits the result.
        QCOMPARE(f.model->firstPlaylists(1).size(), 1);
        QCOMPARE(f.model->firstPlaylists(1).first().toMap().value(u"title"_s).toString(), u"Culto"_s);
    }

    void addingAListSkipsWhatThePlaylistHolds()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {2});
        // Item 2 is already held and is skipped, the first 1 is added, and the second 1 is skipped
        // because the list itself has just brought it. That leaves 2, 1.
        f.changeAndReload([&] { return f.model->addMediaListToPlaylist({item(1), item(2), item(1)}, id); });
        QCOMPARE(f.stored(id), (QList<qint64>{2, 1}));
        QCOMPARE(f.model->index(0).data(PlaylistsModel::ItemCountRole).toInt(), 2);
    }

    void addingOneItemTwiceStoresItTwice()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s);
        // Adding a single item makes no check for duplicates, unlike adding a list. Only stored
        // entries are compared, so this first add need not wait for its reload.
        awaitTask(f.model->addMediaToPlaylist(item(3), id));
        f.changeAndReload([&] { return f.model->addMediaToPlaylist(item(3), id); });
        QCOMPARE(f.stored(id), (QList<qint64>{3, 3}));
    }

    void reorderStoresTheNewOrder()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1, 2, 3});
        // Shares items 3 and 1 with the reordered playlist, so a reorder that went by media id
        // alone would disturb it.
        const qint64 other = f.playlist(u"Outra"_s, {3, 1});
        f.changeAndReload([&] { return f.model->reOrderPlaylist(id, {item(3), item(1), item(2)}); });
        QCOMPARE(f.stored(id), (QList<qint64>{3, 1, 2}));
        QCOMPARE(f.stored(other), (QList<qint64>{3, 1}));
        QCOMPARE(f.model->index(0).data(PlaylistsModel::CoverRole).toString(), item(3).coverPhoto);
    }

    void interruptedReorderKeepsTheOldOrder()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1, 2, 3});
        f.failInsertsOfBoom();
        Media boom = item(2);
        boom.title = u"boom"_s;
        // The failing entry stands in the middle. A reorder that was not undone as a whole would
        // leave a shortened or mixed list instead of 1, 2, 3.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.model->reOrderPlaylist(id, {item(3), boom, item(1)})));
        QCOMPARE(f.stored(id), (QList<qint64>{1, 2, 3}));
    }

    void deletingAPlaylistKeepsTheOthersItems()
    {
        Fixture f;
        const qint64 gone = f.playlist(u"Culto"_s, {1, 2});
        // Holds the same two items in the opposite order, so deleting by media id instead of by
        // playlist would empty this one too.
        const qint64 kept = f.playlist(u"Ensaio"_s, {2, 1});
        f.changeAndReload([&] { return f.model->deletePlaylists(gone); });
        QCOMPARE(f.model->playlists().size(), 1);
        QCOMPARE(f.model->playlists().first().id, kept);
        QVERIFY(f.stored(gone).isEmpty());
        QCOMPARE(f.stored(kept), (QList<qint64>{2, 1}));
    }

    void emptyingKeepsThePlaylist()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1, 2});
        f.changeAndReload([&] { return f.model->deletePlaylistsMediaList(id); });
        QCOMPARE(f.model->count(), 1);
        QCOMPARE(f.model->index(0).data(PlaylistsModel::ItemCountRole).toInt(), 0);
        QCOMPARE(f.model->index(0).data(PlaylistsModel::CoverRole).toString(), u""_s);
        // Asks the database as well as the rows: with no entries the count is 0 and the thumbnail
        // is empty text, not an error.
        QCOMPARE(awaitTask(f.model->getPlaylistMediaCount(id)), 0);
        QCOMPARE(awaitTask(f.model->getPlayListFirstMediaThumbnail(id)), u""_s);
    }

    void removingFiresTheEventOncePerCall()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1, 2, 1});
        QSignalSpy deleted(&f.bus, &EventBus::playlistMediaDeleted);
        f.changeAndReload([&] { return f.model->deleteMediaFromPlaylist(item(1), id); }); // every copy goes
        f.changeAndReload([&] { return f.model->deleteMediaFromPlaylist(item(9), id); }); // never there
        QCOMPARE(f.stored(id), (QList<qint64>{2}));
        QTRY_COMPARE(deleted.size(), 2);
        // QTRY_COMPARE stops as soon as it sees two events, so this pause gives a third one time
        // to show. The first call removed two copies and the second none, yet each fires once.
        QTest::qWait(20);
        QCOMPARE(deleted.size(), 2);
    }

    void aFailedChangeIsReportedToTheScreens()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1});
        f.failInsertsOfBoom();
        QSignalSpy failed(f.model.get(), &PlaylistsModel::failed);
        Media boom = item(5);
        boom.title = u"boom"_s;
        // Starts the change without a task to await, so the error can reach the caller only
        // through failed(), whose text names the cause.
        f.model->addToPlaylist(QVariant::fromValue(boom), id);
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(u"boom"_s));
        QCOMPARE(f.stored(id), (QList<qint64>{1}));
    }

    // --- a playlist's screen

    void screenLoadsAfterItsFirstFrameAndKeepsTheCover()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {5, 6});
        PlaylistMediaScreenModel screen(*f.model, f.bus);
        screen.setPlaylist({id, u"Culto"_s, u"audio"_s});
        // setPlaylist() returns before the entries are read, so a caller has to wait for loaded()
        // before it uses them.
        QCOMPARE(screen.itemCount(), 0); // nothing before the loop turns
        QTRY_VERIFY(screen.loaded());
        QCOMPARE(ids(screen.playlistItems()->items()), (QList<qint64>{5, 6}));
        QCOMPARE(screen.itemCount(), 2);
        QCOMPARE(screen.thumbnail(), item(5).coverPhoto);

        // Removing the items (as the row menu does) reloads the screen; the cover stays.
        f.model->removeFromPlaylist(QVariant::fromValue(item(5)), id);
        f.model->removeFromPlaylist(QVariant::fromValue(item(6)), id);
        // The two removals run on their own and the count may pass through 1, so the check waits
        // for 0.
        QTRY_COMPARE(screen.itemCount(), 0);
        QCOMPARE(screen.playlistItems()->count(), 0);
        QCOMPARE(screen.thumbnail(), item(5).coverPhoto);
    }

    void screenReloadsOnlyForItsOwnDownloads()
    {
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {5});
        const qint64 other = f.playlist(u"Outra"_s);
        PlaylistMediaScreenModel screen(*f.model, f.bus);
        screen.setPlaylist({id, u"Culto"_s, u"audio"_s});
        QTRY_VERIFY(screen.loaded());
        // Written past the model, so the screen can learn of item 7 only through the event fired
        // below.
        f.database.addMediaToPlaylists(item(7), id).waitForFinished();

        f.bus.fire(OnPlaylistItemDownloaded{other});
        // Nothing is expected to happen, so there is no signal to wait for; the pause gives a
        // wrong reload time to raise the count to 2.
        QTest::qWait(50);
        QCOMPARE(screen.itemCount(), 1);
        f.bus.fire(OnPlaylistItemDownloaded{id});
        QTRY_COMPARE(screen.itemCount(), 2);
    }

    void reorderShowsAtOnceAndIsStored_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // the gap dropped into, counted before the move
        QTest::addColumn<QList<qint64>>("expected");
        // Taking out the moved row shifts the later gaps down by one. From 0 to gap 3, item 1
        // lands at index 2, giving 2, 3, 1; from 0 to gap 2 it lands at index 1, giving 2, 1, 3.
        // Moving up needs no shift.
        QTest::newRow("first to the end") << 0 << 3 << QList<qint64>{2, 3, 1};
        QTest::newRow("last to the top") << 2 << 0 << QList<qint64>{3, 1, 2};
        QTest::newRow("first one down") << 0 << 2 << QList<qint64>{2, 1, 3};
        QTest::newRow("onto itself") << 1 << 1 << QList<qint64>{1, 2, 3};
    }

    void reorderShowsAtOnceAndIsStored()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, expected);
        Fixture f;
        const qint64 id = f.playlist(u"Culto"_s, {1, 2, 3});
        PlaylistMediaScreenModel screen(*f.model, f.bus);
        screen.setPlaylist({id, u"Culto"_s, u"audio"_s});
        QTRY_VERIFY(screen.loaded());

        screen.reorder(from, to);
        // Compared without waiting, because the screen must show the new order before it is
        // stored. The stored order follows later, hence the QTRY_ below.
        QCOMPARE(ids(screen.playlistItems()->items()), expected);
        QTRY_COMPARE(f.stored(id), expected);
    }

    void failedReorderShowsTheStoredOrderAgain()
    {
        Fixture f;
        Media boom = item(2);
        boom.title = u"boom"_s;
        const qint64 id = wait(f.database.newPlaylist(u"Culto"_s, u"audio"_s));
        // "boom" is stored before its inserts are made to fail. The playlist therefore loads
        // normally, and only writing it again for the reorder breaks.
        for (const Media &entry : {item(1), boom, item(3)})
            f.database.addMediaToPlaylists(entry, id).waitForFinished();
        f.failInsertsOfBoom();
        PlaylistMediaScreenModel screen(*f.model, f.bus);
        screen.setPlaylist({id, u"Culto"_s, u"audio"_s});
        QTRY_VERIFY(screen.loaded());

        screen.reorder(0, 3);
        // The move first shows 2, 3, 1. The wait covers the time until the failed write brings the
        // stored order back.
        QTRY_COMPARE(ids(screen.playlistItems()->items()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(f.stored(id), (QList<qint64>{1, 2, 3}));
    }
};

QTEST_MAIN(TestPlaylistsModel)
#include "tst_playlistsmodel.moc"
