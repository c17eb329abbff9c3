// The audio player over the real GStreamer engine, with streams from an HTTP server on
// 127.0.0.1: what the play button does once the queue has played to its end, and after a
// stream could not be loaded. (Without a sound card the engine plays into its clocked
// stand-in, so playback takes real time.)

#include "app/Preferences.h"
#include "audio/GstAudioEngine.h"
#include "providers/AudioPlayerModel.h"
#include "support/AwaitTask.h"
#include "support/Slowdown.h"
#include "support/TempHome.h"
#include "support/ToneProbe.h"
#include "support/WavServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using State = AudioEngine::State;

namespace {

Media track(qint64 id, const QUrl &stream)
{
    Media media;
    media.id = id;
    media.title = u"Faixa %1"_s.arg(id);
    media.http = true;
    media.mediaType = u"audio"_s;
    media.streamUrl = stream.toString();
    media.chord = u"[00:00.50]C"_s;
    return media;
}

bool reached(const QSignalSpy &states, State state)
{
    return std::any_of(states.begin(), states.end(), [state](const QList<QVariant> &s) { return s.at(0).value<State>() == state; });
}

// The player and its engine, with the preferences in a temporary home.
struct Fixture
{
    TempHome home;
    Preferences preferences{home.path() + u"/preferences.json"_s};
    GstAudioEngine engine;
    AudioPlayerModel player{engine, preferences};
    QSignalSpy states{&engine, &AudioEngine::stateChanged};
    QSignalSpy progress{&player, &AudioPlayerModel::audioProgress};
    QSignalSpy failures{&player, &AudioPlayerModel::playbackFailed};

    ~Fixture() { engine.stop(); }
};

} // namespace

class TestAudioPlayback : public QObject
{
    Q_OBJECT

private slots:
    // At 80 % the player's positions stay the song's own: ten seconds of it take about
    // twelve and a half, and the lyric line then is the one tagged for the tenth second.
    void slowerTempoKeepsTheLyricsInStep()
    {
        WavServer server({{u"/12.wav"_s, toneWav(12.0)}});
        Fixture f;
        Media item = track(1, server.url(u"/12.wav"_s));
        item.chord = u"[00:00.50]C\n[00:04.00]F\n[00:08.00]G\n[00:11.00]C"_s;
        QSignalSpy positions(&f.player, &AudioPlayerModel::positionText);
        awaitTask(f.player.preparePlaylist({item}, item, 0));
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Playing), 10000);
        f.player.practice()->changeTempo(80);
        QElapsedTimer clock;
        clock.start();
        const auto positionMs = [&positions] {
            return positions.isEmpty() ? 0 : positions.last().at(0).toString().section(u'-', 0, 0).toLongLong();
        };
        const qint64 from = positionMs();
        QVERIFY2(from < 1000, QByteArray::number(from));

        QTRY_VERIFY_WITH_TIMEOUT(positionMs() >= 10000, 20000);
        const qint64 expected = (10000 - from) * 100 / 80;
        QVERIFY2(qAbs(clock.elapsed() - expected) <= 600,
                 qPrintable(u"%1 ms for %2 ms expected"_s.arg(clock.elapsed()).arg(expected)));
        QCOMPARE(f.player.durationSeconds(), 12.0); // the recording's length, not the time it takes
        QCOMPARE(f.player.lyricsModel()->currentIndex(positionMs()), 2);
        QCOMPARE(f.player.lyricsModel()->line(2).chord, u"G"_s);
    }

    // A loop from the first line to the third: playing reaches B and goes on from A, again
    // and again, without a hole in the sound.
    void loopGoesBackToAWithoutAGap()
    {
        WavServer server({{u"/6.wav"_s, toneWav(6.0)}});
        TempHome home;
        Preferences preferences{home.path() + u"/preferences.json"_s};
        ToneProbe probe;
        GstAudioEngine engine(probe.element());
        AudioPlayerModel player{engine, preferences};
        QSignalSpy positions(&engine, &AudioEngine::positionChanged);
        const auto positionMs = [&positions] { return positions.isEmpty() ? -1 : positions.last().at(0).toLongLong(); };
        Media item = track(1, server.url(u"/6.wav"_s));
        item.chord = u"[00:00.50]C\n[00:01.50]F\n[00:02.50]G\n[00:03.50]C"_s;
        awaitTask(player.preparePlaylist({item}, item, 0));

        PracticeTools &tools = *player.practice();
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() >= 600, 10000);
        const qint64 playingSince = ToneProbe::nowNs();
        tools.pressA();
        QCOMPARE(tools.loopStart(), 500.0);
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() >= 2600, 10000);
        // How long buffers take to come while nothing jumps.
        const qint64 steady = probe.longestWaitNs(playingSince, ToneProbe::nowNs()) / 1'000'000;
        tools.pressB();
        QCOMPARE(tools.loopEnd(), 3500.0);

        const qint64 from = ToneProbe::nowNs();
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(positionMs() >= 3000, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(positionMs() < 1000, 10000);
            QVERIFY2(positionMs() >= 450, QByteArray::number(positionMs()));
        }
        const qint64 longest = probe.longestWaitNs(from, ToneProbe::nowNs()) / 1'000'000;
        qInfo() << "longest wait between buffers:" << steady << "ms playing on," << longest << "ms across the jumps";
        QVERIFY2(longest - steady <= 100 * slowdown, qPrintable(u"a gap of %1 ms"_s.arg(longest - steady)));
        const QList<QList<QVariant>> all = positions;
        QVERIFY(std::none_of(all.begin(), all.end(), [](const QList<QVariant> &p) { return p.at(0).toLongLong() > 3700; }));
        engine.stop();
    }

    void playAfterTheEndOfTheQueueStartsTheItemAgain()
    {
        WavServer server({{u"/1.wav"_s, toneWav(1.0)}});
        Fixture f;
        const QList<Media> queue{track(1, server.url(u"/1.wav"_s))};
        awaitTask(f.player.preparePlaylist(queue, queue[0], 0));
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Completed), 10000);
        QTRY_VERIFY(!f.player.isPlaying()); // the button offers play

        f.states.clear();
        f.progress.clear();
        f.player.togglePlay(); // what the play button calls
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Playing), 10000);
        QTRY_VERIFY(f.player.isPlaying());
        // From the start, to the end again.
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Completed), 10000);
        QVERIFY(!f.progress.isEmpty());
        QCOMPARE(f.progress.first().at(0).toDouble(), 0.0);
        QCOMPARE(f.player.durationSeconds(), 1.0);
        QVERIFY(f.failures.isEmpty());
    }

    void failedLoadShowsZeroTimesAndPlayRetries()
    {
        WavServer server({{u"/1.wav"_s, toneWav(1.0)}, {u"/2.wav"_s, toneWav(2.0)}});
        Fixture f;
        const Media first = track(1, server.url(u"/1.wav"_s));
        const Media second = track(2, server.url(u"/2.wav"_s));
        awaitTask(f.player.preparePlaylist({first}, first, 0));
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Completed), 10000);
        QCOMPARE(f.player.durationSeconds(), 1.0); // the first item's times are on show

        // The service goes away; the user starts another track.
        server.close();
        awaitTask(f.player.preparePlaylist({second}, second, 0));
        QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 1, 10000);
        QCOMPARE(f.player.currentMedia()->id, 2);
        QVERIFY(!f.player.isLoading());
        QVERIFY(!f.player.isPlaying());
        QCOMPARE(f.player.durationSeconds(), 0.0);
        QCOMPARE(f.player.positionSeconds(), 0.0);
        QCOMPARE(f.progress.last().at(0).toDouble(), 0.0);

        // Play tries again: still nothing there, so it fails again and offers play again.
        f.player.togglePlay();
        QTRY_COMPARE_WITH_TIMEOUT(f.failures.size(), 2, 10000);
        QVERIFY(!f.player.isPlaying());
        QVERIFY(!f.player.isLoading());

        // The service is back: play loads the track and plays it.
        QVERIFY2(server.reopen(), "the port was taken meanwhile");
        f.states.clear();
        f.player.togglePlay();
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Playing), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(f.player.durationSeconds(), 2.0, 10000);
        QVERIFY(f.player.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(reached(f.states, State::Completed), 10000);
        QCOMPARE(f.failures.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayback)
#include "tst_audioplayback.moc"
