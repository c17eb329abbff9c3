/*
 * Plays rows of a MediaListModel against a real AudioPlayerModel on a fake engine, and checks the
 * route asked for, the queue and what the engine was told to play. Each test function gets its own
 * temporary home, preferences file and player from init(), and builds its own model. Tests read
 * the outcome from the openRoute signal, whose first argument is the route and whose second is a
 * map of arguments. The last test leaves the player out and watches the row signals of a growing
 * list.
 */
#include "app/Preferences.h"
#include "models/MediaListModel.h"
#include "providers/AudioPlayerModel.h"
#include "support/FakeAudioEngine.h"
#include "support/TempHome.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

Media item(qint64 id, const QString &type)
{
    Media media;
    media.id = id;
    media.title = u"Item %1"_s.arg(id);
    media.mediaType = type;
    media.http = true;
    media.streamUrl = u"http://h/%1.wav"_s.arg(id);
    return media;
}

QList<qint64> ids(const QList<Media> &list)
{
    QList<qint64> out;
    for (const Media &media : list)
        out.append(media.id);
    return out;
}

QList<qint64> ids(const QVariantList &list)
{
    QList<qint64> out;
    for (const QVariant &value : list)
        out.append(value.value<Media>().id);
    return out;
}

} // namespace

class TestMediaListModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_preferences = std::make_unique<Preferences>(m_home->path() + u"/preferences.json"_s);
        m_player = std::make_unique<AudioPlayerModel>(m_engine, *m_preferences);
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the player was built on the preferences, and
        // their file lies in the home.
        m_player.reset();
        QTest::qWait(50); // lets pending preference reads finish while the store exists
        m_preferences.reset();
        m_home.reset();
        // The engine belongs to the test object and outlives each function. Calls left over from
        // an audio test would break the check for no calls in the video test.
        m_engine.calls.clear();
    }

    void tapAudioQueuesTheAudioItemsFromTheTappedOne()
    {
        MediaListModel model;
        model.setAudioPlayer(m_player.get());
        model.setItems({item(1, u"audio"_s), item(2, u"video"_s), item(3, u"audio"_s), item(4, u"audio"_s)});
        QSignalSpy routes(&model, &MediaListModel::openRoute);

        // Row 2 holds id 3. Dropping the video at row 1 gives the queue 1, 3, 4, so the tapped
        // item moves from row 2 to queue index 1.
        model.playAt(2, true);

        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().at(0).toString(), u"/playerpage"_s);
        QTRY_COMPARE(ids(m_player->queue()), (QList<qint64>{1, 3, 4}));
        QTRY_COMPARE(m_engine.lastPlayed(), u"http://h/3.wav"_s);
        QCOMPARE(m_player->currentIndex(), 1);
    }

    void tapVideoOpensTheVideoPlayerWithTheVideosOnly()
    {
        MediaListModel model;
        model.setAudioPlayer(m_player.get());
        model.setItems({item(1, u"audio"_s), item(2, u"video"_s), item(3, u"audio"_s), item(5, u"video"_s)});
        QSignalSpy routes(&model, &MediaListModel::openRoute);

        model.playAt(3, true);

        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().at(0).toString(), u"/videoplayer"_s);
        const QVariantMap args = routes.first().at(1).toMap();
        QCOMPARE(args.value(u"item"_s).value<Media>().id, 5);
        QCOMPARE(ids(args.value(u"items"_s).toList()), (QList<qint64>{2, 5}));
        QVERIFY(m_engine.calls.isEmpty());
    }

    void capitalisedAudioCountsOnlyWhenNotExact_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("route");
        QTest::newRow("tile") << false << u"/playerpage"_s;
        QTest::newRow("strip") << true << u"/videoplayer"_s;
    }

    void capitalisedAudioCountsOnlyWhenNotExact()
    {
        QFETCH(bool, exact);
        QFETCH(QString, route);
        MediaListModel model;
        model.setAudioPlayer(m_player.get());
        model.setItems({item(1, u"Audio"_s), item(2, u"Audio"_s)});
        QSignalSpy routes(&model, &MediaListModel::openRoute);

        // "Audio" matches without regard to case when `exact` is false. When it is true, only the
        // spelling as given counts, and the item goes to the video player.
        model.playAt(1, exact);

        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().at(0).toString(), route);
    }

    void appendingAPageInsertsRows()
    {
        MediaListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems({item(1, u"audio"_s), item(2, u"audio"_s)});
        // The spies start after setItems(), so they count only what appendItems() emits.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &MediaListModel::countChanged);

        model.appendItems({item(3, u"video"_s), item(4, u"audio"_s)});

        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 1);
        // Arguments 1 and 2 are the first and last new row, both inclusive: two items after two
        // existing ones give 2 and 3.
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(inserted.first().at(2).toInt(), 3);
        QCOMPARE(count.size(), 1);
        QCOMPARE(model.count(), 4);
        QCOMPARE(model.get(2).value<Media>().id, 3);
        QCOMPARE(model.data(model.index(3), MediaListModel::TitleRole).toString(), u"Item 4"_s);
        QVERIFY(!model.get(4).isValid());
    }

private:
    FakeAudioEngine m_engine;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AudioPlayerModel> m_player;
};

QTEST_GUILESS_MAIN(TestMediaListModel)
#include "tst_medialistmodel.moc"
