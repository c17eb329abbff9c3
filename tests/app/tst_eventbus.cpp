/*
 * Checks that the event bus delivers from the event loop and not inside fire(), keeps the order of
 * firing, and sorts events by their type. Receivers are those subscribed at the moment of firing.
 * A subscription is tied to a QObject and ends with it, even when an event is already on its way.
 */
#include "app/EventBus.h"

#include <QSignalSpy>
#include <QTest>

class TestEventBus : public QObject
{
    Q_OBJECT

private slots:
    void deliveredLaterInOrderByType()
    {
        EventBus bus{nullptr};
        QObject screen;
        QList<qint64> downloaded;
        int reloads = 0;
        bus.on<OnPlaylistItemDownloaded>(&screen, [&](const OnPlaylistItemDownloaded &e) { downloaded.append(e.playlistId); });
        bus.on<OnReloadHomePage>(&screen, [&](const OnReloadHomePage &) { ++reloads; });

        bus.fire(OnPlaylistItemDownloaded{3});
        // An event of another type in between, with no subscriber, must neither reach the list nor
        // disturb the order 3, 4.
        bus.fire(OnPlaylistMediaDeleted{});
        bus.fire(OnPlaylistItemDownloaded{4});
        QVERIFY(downloaded.isEmpty()); // fire() returns before anyone runs
        QTRY_COMPARE(downloaded, (QList<qint64>{3, 4}));
        QCOMPARE(reloads, 0);
    }

    void onlyCurrentSubscribersReceive()
    {
        EventBus bus{nullptr};
        bus.fire(OnReloadHomePage{}); // nobody listens: lost

        QObject late;
        int received = 0;
        bus.on<OnReloadHomePage>(&late, [&](const OnReloadHomePage &) { ++received; });
        // Gives the earlier event its chance to arrive; without this the check for 0 would prove
        // nothing.
        QCoreApplication::processEvents();
        QCOMPARE(received, 0);

        bus.fire(OnReloadHomePage{});
        QObject afterFire; // subscribes between firing and delivery
        int afterReceived = 0;
        bus.on<OnReloadHomePage>(&afterFire, [&](const OnReloadHomePage &) { ++afterReceived; });
        QTRY_COMPARE(received, 1);
        QCOMPARE(afterReceived, 0);
    }

    void discardedSubscriberIsNotCalled()
    {
        EventBus bus{nullptr};
        int received = 0;
        auto screen = std::make_unique<QObject>();
        bus.on<OnPlaylistMediaDeleted>(screen.get(), [&](const OnPlaylistMediaDeleted &) { ++received; });
        bus.fire(OnPlaylistMediaDeleted{});
        // The event is already queued here, so this tests the delivery and not the firing.
        screen.reset(); // the screen closes before the event arrives
        QCoreApplication::processEvents();
        QCOMPARE(received, 0);
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_eventbus.moc"
