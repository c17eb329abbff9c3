// The GStreamer engine on generated WAV files, from disk and from an HTTP server on
// 127.0.0.1. The output is whatever the engine chooses by itself: on a machine without a
// sound card that is its clocked stand-in, so these tests also show that playback keeps
// real time there.

#include "audio/GstAudioEngine.h"
#include "support/ToneProbe.h"
#include "support/WavServer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>

using namespace Qt::Literals::StringLiterals;
using State = AudioEngine::State;

namespace {

// Everything an engine reported, in order.
struct Record
{
    // The spies connect here, so a Record has to exist before the call whose signals it is to
    // catch. Tests declare it after the engine, which means it is destroyed first.
    explicit Record(AudioEngine &engine)
        : durations(&engine, &AudioEngine::durationChanged)
        , positions(&engine, &AudioEngine::positionChanged)
        , states(&engine, &AudioEngine::stateChanged)
        , errors(&engine, &AudioEngine::errorOccurred)
    {
    }
    // -1 stands for nothing reported yet, so a wait for a position of at least 0 is a wait for the
    // first report.
    qint64 lastDuration() const { return durations.isEmpty() ? -1 : durations.last().at(0).toLongLong(); }
    qint64 lastPosition() const { return positions.isEmpty() ? -1 : positions.last().at(0).toLongLong(); }
    bool reached(State state) const
    {
        return std::any_of(states.begin(), states.end(), [state](const QList<QVariant> &s) { return s.at(0).value<State>() == state; });
    }
    // What a failed wait prints: the states reached and the last position and duration.
    QByteArray describe() const
    {
        QByteArray text = "states:";
        for (const auto &s : states)
            text += ' ' + QByteArray::number(int(s.at(0).value<State>()));
        return text + " position " + QByteArray::number(lastPosition()) + " of " + QByteArray::number(lastDuration())
            + ", errors " + QByteArray::number(errors.size());
    }
    QList<qint64> positionValues() const
    {
        QList<qint64> values;
        for (const auto &p : positions)
            values.append(p.at(0).toLongLong());
        return values;
    }
    void clear()
    {
        durations.clear();
        positions.clear();
        states.clear();
        errors.clear();
    }

    QSignalSpy durations;
    QSignalSpy positions;
    QSignalSpy states;
    QSignalSpy errors;
};

} // namespace

// The engine works asynchronously: a test makes its calls, then waits in a QTRY macro, which runs
// the event loop until the condition holds or the time is up. The files in m_dir are written once,
// by initTestCase(), and then only read.
class TestGstAudioEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localFilePlaysInRealTimeToTheEnd();
    void secondPlayReplacesTheFirst();
    void quickSuccessionOfCallsEndsInTheLast();
    void pauseHoldsThePositionAndResumeGoesOn();
    void seekJumpsToTheWholeSecond_data();
    void seekJumpsToTheWholeSecond();
    void unloadableSourceReportsAnErrorAndEngineStaysUsable_data();
    void unloadableSourceReportsAnErrorAndEngineStaysUsable();
    void playsOverHttp();
    void seekMsLandsOnTheMillisecond();
    void keyShiftMovesThePitchAsItPlays();
    void tempoKeepsThePitchAndTheSongsTime();
    void tempoChangeGoesOnFromWhereItPlays();

private:
    QUrl file(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    QTemporaryDir m_dir;
};

void TestGstAudioEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Two seconds suits runs to the end, five leaves room for changes in mid-play and twelve is
    // for the slowed run. Each QFile closes at the end of its pass, so the data is flushed before
    // a test reads it.
    for (const auto &[name, seconds] : {std::pair{u"two.wav"_s, 2.0}, std::pair{u"five.wav"_s, 5.0}, std::pair{u"twelve.wav"_s, 12.0}}) {
        QFile out(m_dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(toneWav(seconds));
    }
    // Named like sound but holding plain text, so that the failure comes from the content and not
    // from a missing file or its name.
    QFile text(m_dir.filePath(u"notes.wav"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("these are words, not sound\n").repeated(200));
    qInfo() << "audio output:" << GstAudioEngine::defaultSinkDescription();
}

void TestGstAudioEngine::localFilePlaysInRealTimeToTheEnd()
{
    GstAudioEngine engine;
    Record record(engine);
    QElapsedTimer clock;
    clock.start();
    engine.play(file(u"two.wav"_s));

    QTRY_COMPARE_WITH_TIMEOUT(record.durations.size(), 1, 5000);
    QVERIFY2(qAbs(record.lastDuration() - 2000) <= 30, QByteArray::number(record.lastDuration()));
    QTRY_VERIFY2_WITH_TIMEOUT(record.reached(State::Completed), record.describe(), 8000);
    const qint64 elapsed = clock.elapsed();

    // Real time, even with no device to pace it.
    QVERIFY2(elapsed >= 1900, QByteArray::number(elapsed));
    QVERIFY(record.errors.isEmpty());
    QCOMPARE(record.states.first().at(0).value<State>(), State::Playing);
    QCOMPARE(record.states.last().at(0).value<State>(), State::Completed);

    // Positions climb to the end, at least four a second.
    const QList<qint64> positions = record.positionValues();
    QVERIFY2(positions.size() >= 4 * elapsed / 1000, QByteArray::number(positions.size()));
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QVERIFY2(positions.last() >= 1900, QByteArray::number(positions.last()));
}

void TestGstAudioEngine::secondPlayReplacesTheFirst()
{
    GstAudioEngine engine;
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    // Far enough in that a first report below this position can only come from a source that
    // started over.
    QTRY_VERIFY_WITH_TIMEOUT(record.lastPosition() >= 800, 5000);
    QVERIFY(qAbs(record.lastDuration() - 5000) <= 30);
    const qint64 replacedAt = record.lastPosition();

    // Cleared right before the second play(), so a late report from the five-second file could
    // show up below as a second duration or as a position beyond 2100.
    record.clear();
    QElapsedTimer clock;
    clock.start();
    engine.play(file(u"two.wav"_s));
    QTRY_VERIFY2_WITH_TIMEOUT(record.reached(State::Completed), record.describe(), 8000);

    // Only the new source is heard from, from its start, and it ends on its own time.
    QCOMPARE(record.durations.size(), 1);
    QVERIFY2(qAbs(record.lastDuration() - 2000) <= 30, QByteArray::number(record.lastDuration()));
    QVERIFY2(record.positionValues().first() < replacedAt, QByteArray::number(record.positionValues().first()));
    QVERIFY(record.lastPosition() <= 2100);
    QVERIFY2(clock.elapsed() >= 1900, QByteArray::number(clock.elapsed()));
    QVERIFY(record.errors.isEmpty());
}

// The calls return before the pipeline has changed state; what counts is the last of them.
void TestGstAudioEngine::quickSuccessionOfCallsEndsInTheLast()
{
    GstAudioEngine engine;
    Record record(engine);
    // No event loop runs between these calls. The pause and the jump to second 4 belong to sources
    // that are replaced at once, so neither may carry over: a seek that did would put the first
    // position far above 300.
    engine.play(file(u"five.wav"_s));
    engine.pause();
    engine.play(file(u"five.wav"_s));
    engine.seek(4);
    engine.play(file(u"two.wav"_s));
    QTRY_VERIFY_WITH_TIMEOUT(record.reached(State::Completed), 8000);
    QCOMPARE(record.durations.size(), 1);
    QVERIFY2(qAbs(record.lastDuration() - 2000) <= 30, QByteArray::number(record.lastDuration()));
    QVERIFY2(record.positionValues().first() < 300, QByteArray::number(record.positionValues().first()));
    QVERIFY(!record.reached(State::Paused));
    QVERIFY(record.errors.isEmpty());
}

void TestGstAudioEngine::pauseHoldsThePositionAndResumeGoesOn()
{
    GstAudioEngine engine;
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    QTRY_VERIFY_WITH_TIMEOUT(record.lastPosition() >= 600, 5000);

    engine.pause();
    QTRY_COMPARE_WITH_TIMEOUT(record.states.last().at(0).value<State>(), State::Paused, 3000);
    const qint64 heldAt = record.lastPosition();
    // Count of reports so far. It shows below that none is added while paused, and it is also the
    // index of the first report after the resume.
    const qsizetype reports = record.positions.size();
    // At four reports a second one is due every 250 ms, so 600 ms would show at least two if they
    // went on.
    QTest::qWait(600);
    QCOMPARE(record.positions.size(), reports);

    QElapsedTimer sinceResume;
    // Started before resume(), so the allowance below can be too wide but not too narrow. Held at
    // 650 with 300 ms gone, the first report may be anywhere from 650 to 1050.
    sinceResume.start();
    engine.resume();
    QTRY_COMPARE_WITH_TIMEOUT(record.states.last().at(0).value<State>(), State::Playing, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(record.positions.size() > reports, 3000);
    // It goes on from where it held, at most as far as the time since the resume allows.
    const qint64 first = record.positionValues().at(reports);
    QVERIFY2(first >= heldAt && first <= heldAt + sinceResume.elapsed() + 100,
             QByteArray::number(heldAt) + " then " + QByteArray::number(first));
}

void TestGstAudioEngine::seekJumpsToTheWholeSecond_data()
{
    // When false, seek() follows play() with no wait for the source to load, so the engine has to
    // keep the wish until it is ready.
    QTest::addColumn<bool>("waitForDuration");
    QTest::newRow("once loaded") << true;
    QTest::newRow("while still loading") << false;
}

void TestGstAudioEngine::seekJumpsToTheWholeSecond()
{
    QFETCH(bool, waitForDuration);
    GstAudioEngine engine;
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    if (waitForDuration)
        QTRY_COMPARE_WITH_TIMEOUT(record.durations.size(), 1, 5000);

    const qsizetype before = record.positions.size();
    QElapsedTimer clock;
    clock.start();
    engine.seek(3);
    QTRY_VERIFY_WITH_TIMEOUT(record.positions.size() > before, 5000);
    // Read before the wait for the end, or the allowance would take in the remaining two seconds
    // and let almost any position pass.
    const qint64 firstReportAfter = clock.elapsed();
    QTRY_VERIFY2_WITH_TIMEOUT(record.reached(State::Completed), record.describe(), 8000);

    // The first report after the seek is at 3 s (plus at most the time it took to arrive), and
    // two seconds of sound are left.
    const qint64 first = record.positionValues().at(before);
    QVERIFY2(first >= 3000 && first <= 3000 + firstReportAfter + 100, QByteArray::number(first));
    QVERIFY2(clock.elapsed() >= 1800, QByteArray::number(clock.elapsed()));
    QVERIFY(qAbs(record.lastDuration() - 5000) <= 30);
}

void TestGstAudioEngine::unloadableSourceReportsAnErrorAndEngineStaysUsable_data()
{
    // Not a URL but a tag and a name. What follows the first colon is the name: notes.wav in the
    // test folder, or /nothing.wav on the server.
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << u"file:missing"_s;
    QTest::newRow("not audio") << u"file:notes.wav"_s;
    QTest::newRow("HTTP 404") << u"http:/nothing.wav"_s;
}

void TestGstAudioEngine::unloadableSourceReportsAnErrorAndEngineStaysUsable()
{
    QFETCH(QString, source);
    WavServer server({});
    const QString name = source.section(u':', 1);
    const QUrl url = source.startsWith(u"http:"_s) ? server.url(name) : file(name);

    GstAudioEngine engine;
    Record record(engine);
    engine.play(url);
    QTRY_COMPARE_WITH_TIMEOUT(record.errors.size(), 1, 5000);
    QVERIFY(!record.errors.first().at(0).toString().isEmpty());
    QVERIFY(record.durations.isEmpty());
    QVERIFY(!record.reached(State::Playing));

    engine.play(file(u"two.wav"_s));
    QTRY_COMPARE_WITH_TIMEOUT(record.durations.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(record.lastPosition() > 200, 3000);
    // Still one: the new source brought no error, and the old one did not report its failure
    // twice.
    QCOMPARE(record.errors.size(), 1);
}

void TestGstAudioEngine::playsOverHttp()
{
    // Declared before the engine, so it is still there while the engine shuts down. The key has to
    // match the path asked for below.
    WavServer server({{u"/media/two.wav"_s, toneWav(2.0)}});
    GstAudioEngine engine;
    Record record(engine);
    QElapsedTimer clock;
    clock.start();
    engine.play(server.url(u"/media/two.wav"_s));

    QTRY_COMPARE_WITH_TIMEOUT(record.durations.size(), 1, 5000);
    QVERIFY2(qAbs(record.lastDuration() - 2000) <= 30, QByteArray::number(record.lastDuration()));
    QTRY_VERIFY2_WITH_TIMEOUT(record.reached(State::Completed), record.describe(), 8000);
    QVERIFY(clock.elapsed() >= 1900);
    QVERIFY(record.lastPosition() >= 1900);
    QVERIFY(record.errors.isEmpty());
    QVERIFY(server.requests() >= 1);
}

void TestGstAudioEngine::seekMsLandsOnTheMillisecond()
{
    GstAudioEngine engine;
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    QTRY_VERIFY_WITH_TIMEOUT(record.lastPosition() >= 200, 5000);
    // Held still first: while playing, the position would run past the 25 ms of tolerance. It also
    // shows that a seek in the paused state reports its new position.
    engine.pause();
    QTRY_VERIFY_WITH_TIMEOUT(record.reached(State::Paused), 5000);
    engine.seekMs(2345);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(record.lastPosition() - 2345) <= 25, record.describe(), 5000);
}

namespace {
constexpr double a4 = 440.0;
// Equal temperament, where twelve semitones double the frequency: 2 gives about 493.9 Hz and -3
// about 370.0 Hz.
double shifted(int semitones)
{
    return a4 * std::exp2(semitones / 12.0);
}
} // namespace

// The shift changes the pitch of what plays within a moment, without a restart: the
// position goes on from where it was.
void TestGstAudioEngine::keyShiftMovesThePitchAsItPlays()
{
    ToneProbe probe;
    // The probe's element takes the place of the output the engine would choose. The probe is
    // declared first and so outlives the engine that plays into it.
    GstAudioEngine engine(probe.element());
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= 400, record.describe(), 5000);

    qint64 positionBefore = record.lastPosition();
    // 0 checks the plain tone first. -3 after 2 shows that a shift replaces the one before: added
    // up they would make -1, about 415 Hz, far outside the tolerance.
    for (const int semitones : {0, 2, -3}) {
        engine.setPitchShift(semitones);
        const qint64 changed = ToneProbe::nowNs();
        QTest::qWait(600); // a stretch of sound to measure
        // The first 200 ms after the change are left out, as sound already on its way may still
        // have the old pitch; some 400 ms remain to measure.
        const auto heard = probe.frequencyBetween(changed + 200'000'000, ToneProbe::nowNs());
        QVERIFY2(heard, "no tone heard");
        // A semitone is about 6 %, so 1 % cannot mistake a neighbour for the right pitch.
        QVERIFY2(qAbs(*heard - shifted(semitones)) <= 0.01 * shifted(semitones),
                 qPrintable(u"%1 semitones: %2 Hz"_s.arg(semitones).arg(*heard)));
        QVERIFY2(record.lastPosition() >= positionBefore + 400, record.describe());
        positionBefore = record.lastPosition();
    }
    const QList<qint64> positions = record.positionValues();
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(record.durations.size(), 1);
    QVERIFY(record.errors.isEmpty());
}

// At 80 % the twelve seconds take fifteen; positions count the recording's time, and the
// tone keeps its pitch.
void TestGstAudioEngine::tempoKeepsThePitchAndTheSongsTime()
{
    ToneProbe probe;
    GstAudioEngine engine(probe.element());
    Record record(engine);
    // Set before there is a source, so the tempo has to be kept for the one that play() loads.
    engine.setTempo(0.8);
    engine.play(file(u"twelve.wav"_s));
    // Timed from the first report, so that the time the start takes does not count.
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= 0, record.describe(), 10'000);
    QElapsedTimer clock;
    clock.start();
    const qint64 from = record.lastPosition();
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= 10'000, record.describe(), 20'000);
    // Recording time to clock time: 10000 ms take 10000 * 100 / 80 = 12500 ms. At full speed the
    // run would be about 2500 ms short, well outside the 400 allowed.
    const qint64 expected = (record.lastPosition() - from) * 100 / 80;
    QVERIFY2(qAbs(clock.elapsed() - expected) <= 400,
             qPrintable(u"%1 ms for %2 ms expected"_s.arg(clock.elapsed()).arg(expected)));
    QVERIFY2(qAbs(record.lastDuration() - 12'000) <= 30, record.describe());
    const auto heard = probe.frequencyBetween(ToneProbe::nowNs() - 3'000'000'000, ToneProbe::nowNs());
    QVERIFY(heard);
    // Slowing the samples down without correction would lower the tone too, to 0.8 * 440 = 352 Hz.
    QVERIFY2(qAbs(*heard - a4) <= 0.01 * a4, QByteArray::number(*heard));
}

void TestGstAudioEngine::tempoChangeGoesOnFromWhereItPlays()
{
    GstAudioEngine engine;
    Record record(engine);
    engine.play(file(u"five.wav"_s));
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= 1000, record.describe(), 5000);
    engine.setTempo(0.5);
    const qint64 changedAt = record.lastPosition();
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= changedAt + 200, record.describe(), 5000);
    // From here on, half a second of the recording a second.
    const qint64 from = record.lastPosition();
    QElapsedTimer clock;
    clock.start();
    // 750 ms of the recording take 1500 at half tempo; 1300 leaves room for uneven reports, and
    // full tempo would need only 750.
    QTRY_VERIFY2_WITH_TIMEOUT(record.lastPosition() >= from + 750, record.describe(), 5000);
    QVERIFY2(clock.elapsed() >= 1300, QByteArray::number(clock.elapsed()));
    QVERIFY2(qAbs(record.lastDuration() - 5000) <= 30, record.describe()); // the recording's length
    const QList<qint64> positions = record.positionValues();
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    // About two of the five seconds have played, so an end here would mean that the change had
    // stopped the source.
    QVERIFY(!record.reached(State::Completed));
}

QTEST_GUILESS_MAIN(TestGstAudioEngine)
#include "tst_gstaudioengine.moc"
