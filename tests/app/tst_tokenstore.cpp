// Where the sign-in token is kept when no keyring answers (as on a machine without a
// desktop session): a file that only the user can read.

#include "app/TokenStore.h"
#include "support/AwaitTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestTokenStore : public QObject
{
    Q_OBJECT

    static constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                      | QFileDevice::WriteUser;

private slots:
    void initTestCase()
    {
        // No session bus, so no keyring.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
    }

    void keptInAPrivateFileForItsServiceOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sign-in"_s);
        // A file left readable by others is made private before the token goes in.
        QFile loose(path);
        QVERIFY(loose.open(QIODevice::WriteOnly));
        loose.close();
        QVERIFY(loose.setPermissions(loose.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));

        TokenStore store(QUrl(u"http://127.0.0.1:8080/"_s), path);
        awaitTask(store.save(u"tok-1.abc"_s));
        QCOMPARE(QFile::permissions(path), ownerOnly);
        QCOMPARE(awaitTask(store.load()), u"tok-1.abc"_s);
        QCOMPARE(awaitTask(TokenStore(QUrl(u"http://127.0.0.1:8080"_s), path).load()), u"tok-1.abc"_s);
        QCOMPARE(awaitTask(TokenStore(QUrl(u"http://outro.example:8080"_s), path).load()), QString());

        awaitTask(store.forget());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(awaitTask(store.load()), QString());
    }

    void onlyBearerTokensAreKept_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << QString();
        QTest::newRow("line break") << u"tok\r\nX-Outro: 1"_s;
        QTest::newRow("space") << u"tok 1"_s;
        QTest::newRow("too long") << u"a"_s.repeated(5000);
    }

    void onlyBearerTokensAreKept()
    {
        QFETCH(QString, token);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sign-in"_s);
        TokenStore store(QUrl(u"http://127.0.0.1:8080"_s), path);
        awaitTask(store.save(token));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(awaitTask(store.load()), QString());
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
