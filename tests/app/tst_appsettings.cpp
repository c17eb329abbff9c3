/*
 * Checks which source wins when the settings choose the service address, which addresses they
 * refuse, and that the version and sign-in values come through unchanged. The address cases are
 * table rows handed straight to the constructor, so they need no real environment variables. The
 * sign-in test does set variables of the process and removes them again.
 */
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
        // Taken from the same build definition the project is configured with, so the rows hold
        // for whatever address was built in.
        const QString built = QStringLiteral(TONVELA_SERVICE_URL);
        QTest::newRow("build setting") << u""_s << u""_s << built;
        QTest::newRow("environment") << u""_s << u"http://10.1.1.1:9000"_s << u"http://10.1.1.1:9000"_s;
        QTest::newRow("command line wins") << u"https://a.example/base/"_s << u"http://10.1.1.1:9000"_s
                                           << u"https://a.example/base/"_s;
        // Two spaces count as nothing given, so the choice falls through to the build setting.
        QTest::newRow("blank is ignored") << u"  "_s << u""_s << built;
        // The refused rows all have a usable build setting to fall back on, yet must fail: an
        // address that was given but is unusable is not silently replaced.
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
            // The refusal comes from the constructor itself, so no object with an unusable address
            // ever exists.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppSettings(commandLine, environment));
            return;
        }
        QCOMPARE(AppSettings(commandLine, environment).serviceUrl(), QUrl(expected));
    }

    // The Google sign-in values can be given by the environment (a test's fake identity provider).
    // The version shown is the one the project is built as.
    void versionIsTheProjects()
    {
        QCOMPARE(AppSettings::version(), QStringLiteral(TONVELA_PROJECT_VERSION));
        QVERIFY(!AppSettings::version().isEmpty());
    }

    void googleSettingsFromEnvironment()
    {
        // Set before the object is built and removed after the last getter, so the test holds
        // whether the values are read at construction or on each call.
        qputenv("TONVELA_GOOGLE_CLIENT_ID", "1-x.apps.googleusercontent.com");
        qputenv("TONVELA_GOOGLE_AUTH_URL", "http://127.0.0.1:9/o/oauth2/v2/auth");
        qputenv("TONVELA_GOOGLE_PROFILE_URL", "http://127.0.0.1:9/oauth2/v3/userinfo");
        qputenv("TONVELA_SIGNIN_REDIRECT", "http://127.0.0.1:9/__/auth/handler");
        const AppSettings test(u""_s);
        QCOMPARE(test.googleClientId(), u"1-x.apps.googleusercontent.com"_s);
        QCOMPARE(test.googleAuthUrl(), QUrl(u"http://127.0.0.1:9/o/oauth2/v2/auth"_s));
        QCOMPARE(test.googleProfileUrl(), QUrl(u"http://127.0.0.1:9/oauth2/v3/userinfo"_s));
        QCOMPARE(test.signInRedirect(), QUrl(u"http://127.0.0.1:9/__/auth/handler"_s));
        // Variables belong to the whole process and would otherwise reach settings objects built
        // later in it.
        for (const char *name : {"TONVELA_GOOGLE_CLIENT_ID", "TONVELA_GOOGLE_AUTH_URL", "TONVELA_GOOGLE_PROFILE_URL",
                                 "TONVELA_SIGNIN_REDIRECT"})
            qunsetenv(name);
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
