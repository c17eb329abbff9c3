// The program's audio engine, loaded from the audio library as the program loads it, playing
// generated WAV files from disk; and what it does without the library.

#include "audio/LazyAudioEngine.h"
#include "support/ToneWav.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using State = AudioEngine::State;

namespace {

bool reached(const QSignalSpy &states, State state)
{
    return std::any_of(states.begin(), states.end(),
                       [state](const QList<QVariant> &s) { return s.at(0).value<State>() == state; });
}

} // namespace

class TestLazyAudioEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile wav(m_dir.filePath(u"two.wav"_s));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(toneWav(2.0));
    }

    // Loaded at the first play: what the engine reports comes through to the end.
    void playsThroughTheLibraryToTheEnd()
    {
        LazyAudioEngine engine(QStringLiteral(TONVELA_AUDIO_LIBRARY_FILE));
        QSignalSpy durations(&engine, &AudioEngine::durationChanged);
        QSignalSpy positions(&engine, &AudioEngine::positionChanged);
        QSignalSpy states(&engine, &AudioEngine::stateChanged);
        QSignalSpy errors(&engine, &AudioEngine::errorOccurred);
        // Nothing to act on yet: these wait for a source, as the engine does.
        engine.pause();
        engine.seek(1);
        engine.stop();
        QVERIFY(!engine.isLoaded());

        engine.play(QUrl::fromLocalFile(m_dir.filePath(u"two.wav"_s)));
        QVERIFY(engine.isLoaded());
        QTRY_COMPARE_WITH_TIMEOUT(durations.size(), 1, 5000);
        QVERIFY2(qAbs(durations.last().at(0).toLongLong() - 2000) <= 30, qPrintable(durations.last().at(0).toString()));
        QTRY_VERIFY_WITH_TIMEOUT(reached(states, State::Completed), 8000);
        QVERIFY(errors.isEmpty());
        QVERIFY(states.first().at(0).value<State>() == State::Playing);
        QVERIFY(positions.size() >= 4);
    }

    // A tempo chosen before the library was there applies to the first track: two seconds of
    // recording at twice the speed take about one.
    void practiceSettingsWaitForTheEngine()
    {
        LazyAudioEngine engine(QStringLiteral(TONVELA_AUDIO_LIBRARY_FILE));
        QSignalSpy states(&engine, &AudioEngine::stateChanged);
        QElapsedTimer playing; // from the moment it plays, so that a slow start does not count
        connect(&engine, &AudioEngine::stateChanged, this, [&playing](State state) {
            if (state == State::Playing && !playing.isValid())
                playing.start();
        });
        engine.setTempo(2.0);
        engine.play(QUrl::fromLocalFile(m_dir.filePath(u"two.wav"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(reached(states, State::Completed), 8000);
        QVERIFY(playing.isValid());
        QVERIFY2(playing.elapsed() < 1600, QByteArray::number(playing.elapsed()));
    }

    // Without the library every play reports why, later (as a source that does not load),
    // and leaves the engine stopped.
    void missingLibraryIsReportedAtEachPlay()
    {
        LazyAudioEngine engine(m_dir.filePath(u"missing/libtonvela-audio.so"_s));
        QSignalSpy states(&engine, &AudioEngine::stateChanged);
        QSignalSpy errors(&engine, &AudioEngine::errorOccurred);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            engine.play(QUrl::fromLocalFile(m_dir.filePath(u"two.wav"_s)));
            QCOMPARE(errors.size(), attempt - 1); // not from inside play()
            QTRY_COMPARE(errors.size(), attempt);
            QVERIFY2(errors.last().at(0).toString().contains(u"audio library could not be loaded"_s),
                     qPrintable(errors.last().at(0).toString()));
            QCOMPARE(states.last().at(0).value<State>(), State::Stopped);
        }
        QVERIFY(!engine.isLoaded());
        QString error;
        QVERIFY(!LazyAudioEngine::prepare(m_dir.filePath(u"missing/libtonvela-audio.so"_s), &error));
        QVERIFY(!error.isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLazyAudioEngine)
#include "tst_lazyaudioengine.moc"
