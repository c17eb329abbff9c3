// Keeping the screen on through a screen saver service on a private session bus (the test
// runs under dbus-run-session), played by an object on another connection as the desktop's.

#include "providers/ScreenAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QMap<uint, QString> holds; // cookie → application
    int inhibitCalls = 0;

public slots:
    uint Inhibit(const QString &application, const QString &)
    {
        ++inhibitCalls;
        holds.insert(++m_lastCookie, application);
        return m_lastCookie;
    }
    void UnInhibit(uint cookie) { holds.remove(cookie); }

private:
    uint m_lastCookie = 0;
};

class TestScreenAwake : public QObject
{
    Q_OBJECT

    FakeScreenSaver m_screenSaver;
    QDBusConnection m_desktop{QString()};

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        m_desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"desktop"_s);
        QVERIFY(m_desktop.registerObject(ScreenAwake::objectPath, &m_screenSaver, QDBusConnection::ExportAllSlots));
    }

    void init()
    {
        QVERIFY(m_desktop.registerService(ScreenAwake::serviceName));
        m_screenSaver.holds.clear();
        m_screenSaver.inhibitCalls = 0;
    }

    void holdsWhileActiveAndLetsGo()
    {
        ScreenAwake awake;
        awake.setActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(awake.held(), 5000);
        QCOMPARE(m_screenSaver.holds.values(), QStringList{u"Tonvela"_s});

        awake.setActive(false);
        QVERIFY(!awake.held());
        QTRY_VERIFY_WITH_TIMEOUT(m_screenSaver.holds.isEmpty(), 5000);

        awake.setActive(true); // a second video, a new hold
        QTRY_VERIFY_WITH_TIMEOUT(awake.held(), 5000);
        QCOMPARE(m_screenSaver.holds.size(), 1);
        QCOMPARE(m_screenSaver.inhibitCalls, 2);
    }

    // However the player goes away, no hold is left behind.
    void noHoldOutlivesThePlayer_data()
    {
        QTest::addColumn<bool>("offBeforeTheAnswer");
        QTest::newRow("gone while held") << false;
        QTest::newRow("off before the screen saver answered") << true;
    }
    void noHoldOutlivesThePlayer()
    {
        QFETCH(bool, offBeforeTheAnswer);
        {
            ScreenAwake awake;
            awake.setActive(true);
            if (offBeforeTheAnswer) {
                awake.setActive(false);
                awake.setActive(true); // on again while the first ask is under way: asked once
                awake.setActive(false);
                QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.inhibitCalls, 1, 5000);
                QTRY_VERIFY_WITH_TIMEOUT(m_screenSaver.holds.isEmpty(), 5000);
                QVERIFY(!awake.held());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(awake.held(), 5000);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_screenSaver.holds.isEmpty(), 5000);
        QCOMPARE(m_screenSaver.inhibitCalls, 1);
    }

    void withoutAScreenSaverNothingIsHeld()
    {
        QVERIFY(m_desktop.unregisterService(ScreenAwake::serviceName));
        ScreenAwake awake;
        QSignalSpy held(&awake, &ScreenAwake::heldChanged);
        awake.setActive(true);
        QVERIFY(awake.active());
        QTest::qWait(200); // the bus answers at once that nobody has the name
        QVERIFY(held.isEmpty());
        QVERIFY(!awake.held());
        awake.setActive(false);
    }
};

QTEST_GUILESS_MAIN(TestScreenAwake)
#include "tst_screenawake.moc"
