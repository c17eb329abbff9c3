#include "app/Preferences.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include "support/AwaitTask.h"

using namespace Qt::Literals::StringLiterals;

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(u"Tonvela"_s); }

    void valuesKeepTheirType()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        {
            Preferences prefs(path);
            awaitTask(prefs.setBool(u"b"_s, true));
            // Too large for 32 bits, so a narrowing on the way would show, yet below 2^53, so a
            // JSON number held as a double keeps it exactly.
            awaitTask(prefs.setInt(u"i"_s, 1700000000123LL));
            // Without a fraction, 18.0 looks like an integer in JSON; only a type kept beside the
            // value can bring it back as a real.
            awaitTask(prefs.setReal(u"r"_s, 18.0));
            awaitTask(prefs.setString(u"t"_s, u"+2"_s));
        }
        Preferences reread(path); // everything comes back from the file
        QCOMPARE(awaitTask(reread.getBool(u"b"_s)), std::optional(true));
        QCOMPARE(awaitTask(reread.getInt(u"i"_s)), std::optional<qint64>(1700000000123LL));
        QCOMPARE(awaitTask(reread.getReal(u"r"_s)), std::optional(18.0));
        QCOMPARE(awaitTask(reread.getString(u"t"_s)), std::optional(u"+2"_s));
        QCOMPARE(awaitTask(reread.getInt(u"absent"_s)), std::nullopt);

        // a value read as another type fails that read
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, awaitTask(reread.getInt(u"r"_s)));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, awaitTask(reread.getReal(u"i"_s)));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, awaitTask(reread.getBool(u"t"_s)));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, awaitTask(reread.getString(u"b"_s)));

        awaitTask(reread.remove(u"b"_s));
        QCOMPARE(awaitTask(Preferences(path).getBool(u"b"_s)), std::nullopt);
    }

    // A change costs the calling thread next to nothing, however large the store: turning it
    // into text (as long as the whole file takes) and writing it are the worker's. Measured
    // against this thread turning the same store into text itself.
    void writesAreSerialisedOffTheCallingThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        // 8 << 20 is 8,388,608 characters, and U+0001 must be escaped in JSON, so the text passes
        // 50 million bytes and takes long enough to time in milliseconds.
        const QString large(8 << 20, QChar(1)); // each character written as six
        Preferences prefs(path);
        awaitTask(prefs.setString(u"large"_s, large));

        QElapsedTimer clock;
        qint64 serialising = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            clock.start();
            const QJsonObject same{{u"large"_s, QJsonObject{{u"text"_s, large}}}, {u"flag"_s, QJsonObject{{u"bool"_s, true}}}};
            QVERIFY(QJsonDocument(same).toJson(QJsonDocument::Indented).size() > 6 * large.size());
            serialising = std::min(serialising, clock.elapsed());
        }
        qint64 changing = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            clock.start();
            // i % 2 gives false, true, false, so each round really changes the value.
            prefs.setBool(u"flag"_s, i % 2); // the caller's share of a change: until it waits for the file
            changing = std::min(changing, clock.elapsed());
        }
        awaitTask(prefs.setBool(u"flag"_s, true));
        // If serialising takes 200 ms, a change of 49 ms passes and one of 50 ms fails.
        QVERIFY2(changing * 4 < serialising,
                 qPrintable(u"a change took %1 ms of the calling thread; serialising the store takes %2 ms"_s.arg(changing).arg(serialising)));
        QCOMPARE(awaitTask(Preferences(path).getString(u"large"_s)), std::optional(large));
    }

    // Fifty changes of one key are handed over without waiting. The awaited change comes after
    // them, so once it is done the file must already hold the last of them, 49.
    void unawaitedWritesLandInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        {
            Preferences prefs(path);
            for (int i = 0; i < 50; ++i)
                prefs.setInt(u"n"_s, i); // not awaited, like a slider being dragged
            awaitTask(prefs.setBool(u"done"_s, true));
        }
        QCOMPARE(awaitTask(Preferences(path).getInt(u"n"_s)), std::optional<qint64>(49));
    }

    // Changes made while the file is being written share the next write rather than each
    // rewriting the whole store, and each completes only once the file holds it.
    void changesInARowShareOneWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        Preferences prefs(path);
        awaitTask(prefs.setString(u"large"_s, QString(4 << 20, QChar(1)))); // each write takes a while
        QElapsedTimer clock;
        qint64 oneWrite = 1; // the slower of two, as the disk's pace varies
        for (int i = 0; i < 2; ++i) {
            clock.start();
            awaitTask(prefs.setInt(u"n"_s, -1));
            oneWrite = std::max(oneWrite, clock.elapsed());
        }

        constexpr int changes = 30;
        std::vector<QCoro::Task<>> writes;
        clock.start();
        for (int i = 0; i < changes; ++i)
            writes.push_back(prefs.setInt(u"n"_s, i));
        awaitTask(std::move(writes[10]));
        QVERIFY(*awaitTask(Preferences(path).getInt(u"n"_s)) >= 10);
        awaitTask(std::move(writes.back()));
        const qint64 allWrites = clock.elapsed();
        QCOMPARE(awaitTask(Preferences(path).getInt(u"n"_s)), std::optional<qint64>(changes - 1));
        QVERIFY2(allWrites < 10 * oneWrite,
                 qPrintable(u"%1 changes in a row took %2 ms; one takes %3 ms"_s.arg(changes).arg(allWrites).arg(oneWrite)));
    }

    void closingWhileReadingTouchesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        awaitTask(Preferences(path).setString(u"big"_s, QString(4 << 20, u'x'))); // a slow read
        auto prefs = std::make_unique<Preferences>(path);
        // Three reads and a change wait for the file; the store goes before they resume.
        QCoro::Task<std::optional<bool>> first = prefs->getBool(u"a"_s);
        QCoro::Task<std::optional<qint64>> second = prefs->getInt(u"b"_s);
        QCoro::Task<> change = prefs->setBool(u"c"_s, true);
        prefs.reset();
        // Runs the event loop while the store is gone, so that tasks resuming late do so here;
        // each must then end in an exception, not in an empty value that looks like an absent key.
        QTest::qWait(100);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(second)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(change)));
    }

    // Two kinds of damage: text cut off before its braces close, which does not parse, and valid
    // JSON with an array at the top.
    void corruptFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << "{\"theme_preference\": {\"int\": 1"_ba;
        QTest::newRow("not an object") << "[1, 2]"_ba;
    }

    void corruptFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"preferences.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        Preferences prefs(path);
        // The key counts as absent although the first row's text names it: nothing is salvaged
        // from a damaged file.
        QCOMPARE(awaitTask(prefs.getInt(u"theme_preference"_s)), std::nullopt); // starts with defaults
        awaitTask(prefs.setInt(u"theme_preference"_s, 1));

        // Exactly one match, so the read and the write after it may not each set a copy aside.
        const QStringList aside = QDir(dir.path()).entryList({u"preferences.json.broken-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(awaitTask(Preferences(path).getInt(u"theme_preference"_s)), std::optional<qint64>(1));
    }

    void storedUnderTheUsersConfigFolder()
    {
        // Comes before the store, so that the default path falls under the temporary home and not
        // in the real user's folder.
        TempHome home;
        Preferences prefs;
        QCOMPARE(prefs.path(), home.path() + u"/.config/Tonvela/preferences.json"_s);
        QVERIFY(!QFile::exists(prefs.path()));
        awaitTask(prefs.setBool(u"user_seen_onboarding_page"_s, true));
        QFile file(prefs.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(file.readAll()).isObject());
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
