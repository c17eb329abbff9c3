// Playing a track from the demo content service through the real audio engine, changing
// its key, and finding the key again on the next start.

#include "app/Preferences.h"
#include "audio/GstAudioEngine.h"
#include "models/Media.h"
#include "providers/AudioPlayerModel.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// One service process and one temporary home last for the whole class. The test fetches the audio
// list, picks an item and its place in the list, and hands both to a model that drives the real
// engine. The chip chosen there ends up in the Preferences store, and a second model on the same
// engine and store has to find it without being told.
class TestPlayback : public QObject
{
    Q_OBJECT

    TempHome m_home;
    QTemporaryDir m_data;
    DevServerProcess m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(m_data.path(), &error) >= 0, qPrintable(error));
    }

    void changingTheKeyRestartsInThatKeyAndIsRemembered()
    {
        ContentService service(m_server.base());
        QJsonObject request{{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}, {u"page"_s, u"0"_s},
                            {u"media_type"_s, u"audio"_s}};
        const QByteArray body = awaitTask(service.send(u"fetch_media"_s, request));
        const QList<Media> queue = ContentService::decodeList(body, u"media"_s, &Media::listFromJson);
        // Only an item with both of these streams will do, since the test later counts eight chips
        // and picks "+2".
        const auto full = std::find_if(queue.cbegin(), queue.cend(), [](const Media &m) {
            return !m.stream_url_plus_two.isEmpty() && !m.stream_url_minus_four.isEmpty();
        });
        QVERIFY(full != queue.cend());
        const int index = int(full - queue.cbegin());

        Preferences preferences(m_home.path() + u"/preferences.json"_s);
        // Engine and store are declared outside the block because both models borrow them and the
        // second outlives the first.
        GstAudioEngine engine;
        {
            AudioPlayerModel player(engine, preferences);
            QSignalSpy progress(&player, &AudioPlayerModel::audioProgress);
            awaitTask(player.preparePlaylist(queue, *full, index));
            // Waits for true before false: a wait for false alone could pass before loading has
            // begun.
            QTRY_VERIFY_WITH_TIMEOUT(player.isLoading(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!player.isLoading(), 15000); // the length arrived
            QVERIFY(player.durationSeconds() >= 30);
            QCOMPARE(player.streamLink(), full->streamUrl);
            QCOMPARE(player.pitchChips().size(), 8);
            const QString baseChord = player.lyricsModel()->line(1).chord;

            const auto plusTwo = std::find_if(player.pitchChips().cbegin(), player.pitchChips().cend(),
                                              [](const auto &chip) { return chip.label == u"+2"_s; });
            player.selectChip(int(plusTwo - player.pitchChips().cbegin()));
            QCOMPARE(player.streamLink(), full->stream_url_plus_two);
            QTRY_VERIFY_WITH_TIMEOUT(!player.isLoading(), 15000);
            QCOMPARE(player.currentChords(), full->chord_plus_two);
            QVERIFY(player.lyricsModel()->line(1).chord != baseChord); // the chords moved with the key
            QTRY_VERIFY_WITH_TIMEOUT(progress.size() >= 3, 10000); // and it plays
            // The store's key is the item's id as decimal text and its value the chip's label.
            // Each retry reads the store afresh, so a late write is still seen.
            QTRY_COMPARE(awaitTask(preferences.getString(QString::number(full->id))), std::optional(u"+2"_s));
            engine.stop();
        }

        AudioPlayerModel later(engine, preferences); // the next start of the item
        awaitTask(later.preparePlaylist(queue, *full, index));
        // No chip is selected on this model, so the +2 stream can only come from the saved label.
        QTRY_COMPARE(later.streamLink(), full->stream_url_plus_two);
        QTRY_VERIFY_WITH_TIMEOUT(!later.isLoading(), 15000);
        engine.stop();
    }
};

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
