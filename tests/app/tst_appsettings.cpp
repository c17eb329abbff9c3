#include "app/AppSettings.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void serviceAddress_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected"); // empty: refused
        const QString built = QStringLiteral(TONVELA_SERVICE_URL);
        QTest::newRow("build setting") << u""_s << u""_s << built;
        QTest::newRow("environment") << u""_s << u"http://10.1.1.1:9000"_s << u"http://10.1.1.1:9000"_s;
        QTest::newRow("command line wins") << u"https://a.example/base/"_s << u"http://10.1.1.1:9000"_s
                                           << u"https://a.example/base/"_s;
        QTest::newRow("blank is ignored") << u"  "_s << u""_s << built;
        QTest::newRow("not http") << u"ftp://a.example"_s << u""_s << u""_s;
        QTest::newRow("no host") << u"http://"_s << u""_s << u""_s;
        QTest::newRow("not an address") << u"a b c"_s << u""_s << u""_s;
    }

    void serviceAddress()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppSettings(commandLine, environment));
            return;
        }
        QCOMPARE(AppSettings(commandLine, environment).serviceUrl(), QUrl(expected));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
