#include "app/Preferences.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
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
            awaitTask(prefs.setInt(u"i"_s, 1700000000123LL));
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
        QCOMPARE(awaitTask(prefs.getInt(u"theme_preference"_s)), std::nullopt); // starts with defaults
        awaitTask(prefs.setInt(u"theme_preference"_s, 1));

        const QStringList aside = QDir(dir.path()).entryList({u"preferences.json.broken-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(awaitTask(Preferences(path).getInt(u"theme_preference"_s)), std::optional<qint64>(1));
    }

    void storedUnderTheUsersConfigFolder()
    {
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
