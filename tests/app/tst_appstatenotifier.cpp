/*
 * Runs the application state and the choice of the first screen against real storage, a
 * preferences file and an SQLite database in a temporary folder, with a fake service answering the
 * requests. Each test builds its own fixture, so nothing stored passes from one to the next. A
 * restart is imitated by building new objects over the same files, which shows what was really
 * written and not just held in memory. The state reads its theme and user asynchronously, so tests
 * let that finish before they act or compare.
 */
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "database/SQLiteDbProvider.h"
#include "providers/AppStateNotifier.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The services behind the application state, on files in a temporary folder.
struct Fixture
{
    // The order of the members matters: the folder comes first because the file paths are made
    // from it, and the server precedes the service that takes its address. Destruction runs
    // backwards, so the folder goes last, after the objects using its files.
    QTemporaryDir dir;
    FakeContentService server;
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};
    ContentService service{server.baseUrl()};

    std::unique_ptr<AppStateNotifier> makeState()
    {
        auto state = std::make_unique<AppStateNotifier>(preferences, database, service);
        // A failed QTRY_VERIFY leaves with a plain return, which a function returning a pointer
        // can't contain, so the lambda gives it a void function to leave.
        [&] { QTRY_VERIFY(!state->isLoading()); }();
        // The stored user is read too: statements run in order, so once this one has run
        // the read is done, and its answer is delivered with the next events.
        database.open().waitForFinished();
        QTest::qWait(20);
        return state;
    }

    // Counts the rows over a connection of its own, so the answer comes from the file and not from
    // what the state remembers.
    int storedUsers()
    {
        database.getUserData().waitForFinished(); // the writes before this have run
        auto db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        db.setDatabaseName(dir.filePath(u"tonvela_database.db"_s));
        // Stays -1 when the file can't be opened or the query fails, so that a failure isn't taken
        // for an empty table.
        int count = -1;
        if (db.open()) {
            QSqlQuery query(u"SELECT COUNT(*) FROM userdata"_s, db);
            count = query.next() ? query.value(0).toInt() : -1;
        }
        // Qt wants no handle or query left on a connection when it is removed. The query ended
        // with its block and this drops the handle, which leaves the name free for the next call.
        db = {};
        QSqlDatabase::removeDatabase(u"check"_s);
        return count;
    }
};

} // namespace

class TestAppStateNotifier : public QObject
{
    Q_OBJECT

private slots:
    void themeIsReadAtStart_data()
    {
        QTest::addColumn<QString>("stored"); // "", "int:N" or "text:..."
        QTest::addColumn<int>("index");
        QTest::newRow("nothing stored") << u""_s << 0;
        QTest::newRow("dark") << u"int:1"_s << 1;
        QTest::newRow("light") << u"int:0"_s << 0;
        // The text "1" must not be read as the number 1, which would give the dark theme.
        QTest::newRow("stored as text") << u"text:1"_s << 0;
        // A number that stands for no theme falls back to 0, as if nothing were stored.
        QTest::newRow("out of range") << u"int:7"_s << 0;
    }

    void themeIsReadAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        Fixture f;
        // The prefix picks the type to store and the rest is the value: "int:7" stores the number
        // 7, "text:1" the string "1".
        if (stored.startsWith(u"int:"))
            awaitTask(f.preferences.setInt(u"theme_preference"_s, stored.mid(4).toInt()));
        else if (stored.startsWith(u"text:"))
            awaitTask(f.preferences.setString(u"theme_preference"_s, stored.mid(5)));

        Preferences fresh(f.preferences.path()); // read from the file, as at start-up
        AppStateNotifier state(fresh, f.database, f.service);
        QTRY_VERIFY(!state.isLoading()); // (a quick read may already have finished here)
        QCOMPARE(state.themeIndex(), index);
        QCOMPARE(int(state.themeData()), index);
    }

    void setThemeRethemesFirstThenStores()
    {
        Fixture f;
        auto state = f.makeState();
        QSignalSpy changed(state.get(), &AppStateNotifier::changed);
        // No event loop runs between this call and the two checks after it, so the signal and the
        // new theme must come from the part of setTheme() that runs before its first wait.
        auto task = state->setTheme(AppTheme::Dark);
        QCOMPARE(changed.size(), 1); // before the store has been written
        QCOMPARE(state->themeData(), AppTheme::Dark);
        awaitTask(std::move(task));
        // A new Preferences object on the same path has to read the file, so this proves the write
        // and not a value kept in memory.
        QCOMPARE(awaitTask(Preferences(f.preferences.path()).getInt(u"theme_preference"_s)), std::optional<qint64>(1));

        auto restarted = f.makeState(); // a restart reads the dark theme back
        QCOMPARE(restarted->themeData(), AppTheme::Dark);
        awaitTask(restarted->setTheme(AppTheme::White));
        QCOMPARE(awaitTask(Preferences(f.preferences.path()).getInt(u"theme_preference"_s)), std::optional<qint64>(0));
    }

    void signingInTwiceKeepsOneUser()
    {
        Fixture f;
        auto state = f.makeState();
        QTRY_VERIFY(!state->userdata()); // nobody stored
        QSignalSpy changed(state.get(), &AppStateNotifier::changed);
        awaitTask(state->setUserData({u"a@x.com"_s, u"Ana"_s}));
        awaitTask(state->setUserData({u"b@x.com"_s, u"Bia"_s}));
        // One notification for each sign-in.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(state->userdata(), std::optional(Userdata{u"b@x.com"_s, u"Bia"_s}));
        // The second user replaced the first row instead of adding one.
        QCOMPARE(f.storedUsers(), 1);

        auto restarted = f.makeState(); // the stored user is read at start
        QTRY_COMPARE(restarted->userdata(), std::optional(Userdata{u"b@x.com"_s, u"Bia"_s}));

        awaitTask(restarted->unsetUserData());
        QVERIFY(!restarted->userdata());
        QCOMPARE(f.storedUsers(), 0);
        // A new spy, so the notification of the first sign-out isn't counted.
        QSignalSpy again(restarted.get(), &AppStateNotifier::changed);
        awaitTask(restarted->unsetUserData()); // signing out with nobody stored still notifies
        QCOMPARE(again.size(), 1);
    }

    void failedSignInKeepsTheCurrentUser()
    {
        Fixture f;
        auto state = f.makeState();
        awaitTask(state->setUserData({u"a@x.com"_s, u"Ana"_s}));
        // Waits until the statements queued so far have run, so the table is dropped after the
        // first sign-in is stored.
        f.database.open().waitForFinished();
        {
            // Removes the table behind the state's back through a second connection, so the next
            // sign-in fails while writing. The block ends the handle before the connection is
            // removed.
            auto db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"break"_s);
            db.setDatabaseName(f.dir.filePath(u"tonvela_database.db"_s));
            QVERIFY(db.open());
            QSqlQuery(u"DROP TABLE userdata"_s, db);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"break"_s);
        // The database error must reach whoever awaits the sign-in.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(state->setUserData({u"b@x.com"_s, u"Bia"_s})));
        // The user in memory must still be the one from before the failed write.
        QCOMPARE(state->userdata(), std::optional(Userdata{u"a@x.com"_s, u"Ana"_s}));
    }

    void deleteAccountSendsTheUsersAddress()
    {
        Fixture f;
        f.server.answer(u"deleteaccount"_s, "{\"status\":\"ok\"}"_ba);
        auto state = f.makeState();
        awaitTask(state->setUserData({u"a@x.com"_s, u"Ana"_s}));
        awaitTask(state->DeleteAccountServer());
        const auto request = f.server.lastRequest();
        QCOMPARE(request.path, u"/tonvela/deleteaccount"_s);
        QCOMPARE(request.data(), (QJsonObject{{u"email"_s, u"a@x.com"_s}}));

        f.server.answer(u"deleteaccount"_s, {500, {}, 0});
        awaitTask(state->DeleteAccountServer()); // a failure is only logged
        // The user is still here after one successful and one failed request: this call only talks
        // to the service, and signing out belongs to startAccountDeletion().
        QCOMPARE(state->userdata()->email, u"a@x.com"_s);
    }

    // Deleting the account asks the service first; only when it deleted the account is the
    // user signed out here, otherwise the user stays signed in to try again.
    void deleteAccountSignsOutOnlyWhenDeleted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Serves twice: as the first value of the finishing signal and as whether the user must be
        // gone afterwards.
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("failure");
        QTest::newRow("deleted") << 200 << "{\"status\":\"ok\",\"message\":\"Conta excluída.\"}"_ba << true << QString();
        // Status 200 alone isn't enough; the status in the body decides, and its message becomes
        // the reason reported.
        QTest::newRow("refused") << 200 << "{\"status\":\"error\",\"message\":\"não\"}"_ba << false << u"não"_s;
        QTest::newRow("server error") << 500 << "{}"_ba << false << u"HTTP 500"_s;
        QTest::newRow("no account") << 404 << "{}"_ba << false << u"HTTP 404"_s;
    }

    void deleteAccountSignsOutOnlyWhenDeleted()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, deleted);
        QFETCH(QString, failure);
        Fixture f;
        f.server.answer(u"deleteaccount"_s, {status, body, 0});
        auto state = f.makeState();
        awaitTask(state->setUserData({u"a@x.com"_s, u"Ana"_s}));
        QSignalSpy finished(state.get(), &AppStateNotifier::accountDeletionFinished);

        // Nothing is awaited here, so the signal is what tells the test that the deletion has
        // ended.
        state->startAccountDeletion();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first(), (QVariantList{deleted, failure}));
        QCOMPARE(f.server.lastRequest().data(), (QJsonObject{{u"email"_s, u"a@x.com"_s}}));
        QCOMPARE(state->userdata().has_value(), !deleted);
        // Memory and database must agree: the row goes with the user, or both stay.
        QCOMPARE(f.storedUsers(), deleted ? 0 : 1);
    }

    void firstScreen_data()
    {
        QTest::addColumn<QString>("stored"); // "", "bool:true", "bool:false", "int:1"
        QTest::addColumn<int>("screen");
        QTest::newRow("first run") << u""_s << int(StartupState::OnboardingPage);
        QTest::newRow("seen") << u"bool:true"_s << int(StartupState::HomePage);
        QTest::newRow("not seen") << u"bool:false"_s << int(StartupState::OnboardingPage);
        // The number 1 doesn't count as true, so onboarding is shown again.
        QTest::newRow("wrong type") << u"int:1"_s << int(StartupState::OnboardingPage);
    }

    void firstScreen()
    {
        QFETCH(QString, stored);
        QFETCH(int, screen);
        Fixture f;
        // Goes through the program's own setter, so this row also proves that it writes what
        // StartupState reads. The temporary state lives to the end of the statement, long enough
        // for the awaited write.
        if (stored == u"bool:true")
            awaitTask(AppStateNotifier(f.preferences, f.database, f.service).setUserSeenOnboardingPage());
        else if (stored == u"bool:false")
            awaitTask(f.preferences.setBool(u"user_seen_onboarding_page"_s, false));
        else if (stored == u"int:1")
            awaitTask(f.preferences.setInt(u"user_seen_onboarding_page"_s, 1));

        Preferences reread(f.preferences.path());
        StartupState startup(reread);
        // Connected before the decision is asked for, so the single notification checked at the
        // end can't be missed.
        QSignalSpy decided(&startup, &StartupState::changed);
        QCOMPARE(int(awaitTask(startup.getFirstScreen())), screen);
        QVERIFY(startup.decided());
        QCOMPARE(int(startup.firstScreen()), screen);
        QCOMPARE(decided.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAppStateNotifier)
#include "tst_appstatenotifier.moc"
