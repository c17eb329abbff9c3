// The bookmarks state on a real SQLite file, and what it asks of a scripted service when a
// bookmark is removed.
#include "database/SQLiteDbProvider.h"
#include "providers/BookmarksModel.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ids tell the items apart in these tests; the title follows from the id, so item(3) is "Item 3",
// and fields not set here keep Media's defaults.
Media item(qint64 id)
{
    Media media;
    media.id = id;
    media.title = u"Item %1"_s.arg(id);
    media.mediaType = u"audio"_s;
    return media;
}

// Member order matters: the service needs the server's address and the database needs the
// directory's path, so each is declared after what it reads. Destruction runs the other way, so
// the model goes before the service and database it was built on.
struct Fixture
{
    QTemporaryDir dir;
    FakeContentService server;
    ContentService service{server.baseUrl()};
    SQLiteDbProvider database{dir.filePath(u"tonvela.db"_s)};
    std::unique_ptr<BookmarksModel> model;

    Fixture()
    {
        // The database has to be open before the model reads it. Waiting for the first
        // getBookmarks() as well puts the initial load behind the test, which then starts from an
        // empty list.
        database.open().waitForFinished();
        server.answer(u"deletemediabackup"_s, R"({"data":"ok"})");
        model = std::make_unique<BookmarksModel>(database, service);
        awaitTask(model->getBookmarks());
    }

    // Starts a change and waits for the reload it starts. The spy is in place first: when the
    // database is quick, the whole reload may finish before the change's task first suspends.
    template<class Change>
    void changeAndReload(Change &&start)
    {
        QSignalSpy reloaded(model.get(), &BookmarksModel::changed);
        awaitTask(start());
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), 5000);
    }
};

} // namespace

class TestBookmarksModel : public QObject
{
    Q_OBJECT

private slots:
    void bookmarkShowsAfterTheReload()
    {
        Fixture f;
        QSignalSpy reloaded(f.model.get(), &BookmarksModel::changed);
        // The returned task is not awaited; the test relies on the changed signal alone to know
        // that the list was read again.
        f.model->bookmarkMedia(item(3));
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), 5000);
        QVERIFY(f.model->isMediaBookmarked(item(3)));
        QVERIFY(f.model->isBookmarked(QVariant::fromValue(item(3))));
        QVERIFY(!f.model->isBookmarked(QVariant::fromValue(item(4))));
    }

    void dashboardGetsTheFirstTenInIdOrder()
    {
        Fixture f;
        // Stored straight in the database and in descending order, so an ascending result cannot
        // come from insertion order. The model learns of these twelve at the reload that item 13
        // causes: 12 + 1 = 13 bookmarks, of which the first ten are 1 to 10.
        for (qint64 id = 12; id >= 1; --id)
            f.database.bookmarkMedia(item(id)).waitForFinished();
        f.changeAndReload([&] { return f.model->bookmarkMedia(item(13)); });
        QCOMPARE(f.model->count(), 13);
        QCOMPARE(f.model->firstBookmarks()->count(), 10);
        QCOMPARE(f.model->firstBookmarks()->items().first().id, 1);
        QCOMPARE(f.model->firstBookmarks()->items().last().id, 10);
    }

    void unBookmarkForgetsTheBackupOnlyForAStoredUser_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }

    void unBookmarkForgetsTheBackupOnlyForAStoredUser()
    {
        QFETCH(bool, signedIn);
        Fixture f;
        // The user is stored after the model was built, so the model has to notice a sign-in that
        // happens during its lifetime.
        if (signedIn)
            f.database.insertUser({u"ana@example.com"_s, u"Ana"_s}).waitForFinished();
        f.changeAndReload([&] { return f.model->bookmarkMedia(item(7)); });
        f.changeAndReload([&] { return f.model->unBookmarkMedia(item(7)); });
        QVERIFY(!f.model->isMediaBookmarked(item(7)));
        QCOMPARE(f.model->count(), 0);

        if (!signedIn) {
            // There is no signal for a request that is not sent, so a fixed pause gives an
            // unwanted one time to arrive.
            QTest::qWait(200);
            QVERIFY(f.server.requests().isEmpty());
            return;
        }
        // The request may reach the server after the local reload has finished, hence the retrying
        // comparison.
        QTRY_COMPARE(f.server.requestsTo(u"deletemediabackup"_s).size(), 1);
        const QJsonObject sent = f.server.requestsTo(u"deletemediabackup"_s).first().data();
        QCOMPARE(sent.value(u"email"_s).toString(), u"ana@example.com"_s);
        QCOMPARE(sent.value(u"type"_s).toString(), u"bookmarks"_s);
        QCOMPARE(sent.value(u"itmid"_s).toInteger(), 7);
    }
};

QTEST_MAIN(TestBookmarksModel)
#include "tst_bookmarksmodel.moc"
