#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
