/*
 * Turns presses and the engine's position reports into pitch, tempo and seek orders for the
 * engine. Positions and loop marks are kept in the song's time: the lyric offset is added to look
 * up a line and subtracted from a line's own times. A mark of -1 means unset. While a loop is set,
 * onPosition() watches for B, m_loopTimer covers the last stretch and jumpToLoopStart() seeks back
 * to A. shiftKey() has no effect until itemStarted() has given an item id of 0 or more.
 */
#include "PracticeTools.h"

#include "app/Preferences.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcPractice, "tonvela.practice")

// Beside the item-id key that holds the recorded key chosen with the chips.
QString shiftKeyOf(qint64 itemId)
{
    return u"key_shift_"_s + QString::number(itemId);
}
} // namespace

PracticeTools::PracticeTools(AudioEngine &engine, Preferences &preferences, LyricLinesModel &lines, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_preferences(preferences)
    , m_lines(lines)
{
    m_loopTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, about 12 ms on a wait of 250.
    m_loopTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_loopTimer, &QTimer::timeout, this, &PracticeTools::jumpToLoopStart);
    connect(&m_engine, &AudioEngine::positionChanged, this, &PracticeTools::onPosition);
    connect(&m_engine, &AudioEngine::stateChanged, this, [this](AudioEngine::State state) {
        if (state != AudioEngine::State::Playing)
            m_loopTimer.stop(); // paused short of B: no jump until it plays on
    });
    connect(&m_lines, &LyricLinesModel::linesChanged, this, &PracticeTools::changed); // the written key
}

QString PracticeTools::keyName() const
{
    const auto written = m_lines.writtenKey();
    return written ? ChordTransposer::name(ChordTransposer::shifted(*written, m_keyShift)) : QString();
}

QCoro::Task<> PracticeTools::itemStarted(qint64 itemId)
{
    if (itemId == m_itemId)
        co_return;
    QPointer<PracticeTools> self(this);
    // Set before the await: if another item starts while the preference is read, the check below
    // finds a different id and drops this answer.
    m_itemId = itemId;
    clearLoop();
    if (m_tempoPercent != 100) {
        m_tempoPercent = 100;
        m_engine.setTempo(1.0);
    }
    m_keyShift = 0;
    std::optional<qint64> stored;
    try {
        stored = co_await m_preferences.getInt(shiftKeyOf(itemId));
    } catch (const std::exception &error) {
        qCWarning(lcPractice) << "ignoring a stored key shift:" << error.what();
    }
    if (!self || m_itemId != itemId)
        co_return;
    // Nothing stored, or a failed read, gives 0; a stored 9 becomes 6.
    m_keyShift = int(std::clamp<qint64>(stored.value_or(0), -maxShift, maxShift));
    applyShift();
}

void PracticeTools::applyShift()
{
    m_engine.setPitchShift(m_keyShift);
    m_lines.setTransposition(m_keyShift);
    emit changed();
}

void PracticeTools::shiftKey(int semitones)
{
    // `semitones` is the whole new shift, not a step from the present one.
    const int next = std::clamp(semitones, -maxShift, maxShift);
    if (next == m_keyShift || m_itemId < 0)
        return;
    m_keyShift = next;
    applyShift();
    storeShift(m_itemId, next);
}

// A shift of 0 is kept as no entry at all, which itemStarted() reads back as 0. No member is
// touched after the await.
QCoro::Task<> PracticeTools::storeShift(qint64 itemId, int semitones)
{
    try {
        if (semitones == 0)
            co_await m_preferences.remove(shiftKeyOf(itemId));
        else
            co_await m_preferences.setInt(shiftKeyOf(itemId), semitones);
    } catch (const std::exception &error) {
        qCWarning(lcPractice) << "could not store the key shift:" << error.what();
    }
}

void PracticeTools::changeTempo(int percent)
{
    // Rounds to the nearest step, then limits: 92 gives 94 / 5 * 5 = 90, 93 gives 95.
    const int next = std::clamp((percent + tempoStep / 2) / tempoStep * tempoStep, minTempo, maxTempo);
    if (next == m_tempoPercent)
        return;
    m_tempoPercent = next;
    m_engine.setTempo(next / 100.0);
    // With 240 ms of song left, going from 100 to 50 percent makes the wait 480 ms; that is above
    // nearB, so the timer stays off until a later report.
    if (m_loopTimer.isActive())
        onPosition(m_positionMs); // the time left to B changed
    emit changed();
}

void PracticeTools::playLine(double lineStartMs)
{
    const qint64 target = std::max<qint64>(0, qint64(lineStartMs) - m_lyricOffset);
    m_loopTimer.stop();
    m_jumping = false;
    // Set ahead of the engine's own report, so that currentLine() answers for the new place at
    // once.
    m_positionMs = target;
    m_engine.seekMs(target);
}

LyricLine PracticeTools::currentLine() const
{
    return m_lines.line(m_lines.currentIndex(m_positionMs + m_lyricOffset));
}

void PracticeTools::pressA()
{
    if (m_loopStart >= 0) {
        clearLoop();
        return;
    }
    if (m_lines.count() == 0)
        return;
    // A line at 300 ms with an offset of 500 gives 0; the plain difference, -200, would read as
    // unmarked.
    m_loopStart = std::max<qint64>(0, currentLine().start - m_lyricOffset);
    emit changed();
}

void PracticeTools::pressB()
{
    if (m_loopEnd >= 0) {
        clearLoop();
        return;
    }
    if (m_loopStart < 0 || m_lines.count() == 0)
        return;
    const qint64 end = currentLine().end - m_lyricOffset;
    if (end <= m_loopStart)
        return; // the line playing lies before A
    m_loopEnd = end;
    emit changed();
    // B may already be near or passed, so this checks now instead of at the next report.
    onPosition(m_positionMs);
}

void PracticeTools::clearLoop()
{
    m_loopTimer.stop();
    m_jumping = false;
    if (m_loopStart < 0 && m_loopEnd < 0)
        return;
    m_loopStart = m_loopEnd = -1;
    emit changed();
}

// Positions come every tenth of a second or so; near B a timer takes the jump at B itself.
void PracticeTools::onPosition(qint64 ms)
{
    m_positionMs = ms;
    m_loopTimer.stop();
    if (m_loopEnd < 0)
        return;
    if (m_jumping) {
        if (ms >= m_loopEnd)
            return; // from before the jump landed
        m_jumping = false;
    }
    if (ms >= m_loopEnd) {
        jumpToLoopStart();
        return;
    }
    // Song time to wall time: 100 ms of song last 200 ms at 50 percent.
    const qint64 wallLeft = (m_loopEnd - ms) * 100 / m_tempoPercent;
    if (wallLeft <= nearB)
        m_loopTimer.start(int(wallLeft));
}

void PracticeTools::jumpToLoopStart()
{
    if (m_loopStart < 0 || m_loopEnd < 0)
        return;
    m_loopTimer.stop();
    // Set before the seek, so that late reports from past B do not seek again.
    m_jumping = true;
    m_engine.seekMs(m_loopStart);
}
