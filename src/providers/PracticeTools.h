#pragma once

#include "audio/AudioEngine.h"
#include "audio/LyricLinesModel.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class Preferences;

// The player's rehearsal aids, beside the recorded keys: a key shift of whatever plays
// (remembered per item), a tempo that keeps the pitch, a jump to a lyric line and an A-B
// loop over lines. Times are the song's own, whatever the tempo; the lines' times are the
// lyric view's, that is the song's plus the display offset.
class PracticeTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio player's own")
    Q_PROPERTY(int keyShift READ keyShift NOTIFY changed)
    Q_PROPERTY(QString keyName READ keyName NOTIFY changed)
    Q_PROPERTY(int tempoPercent READ tempoPercent NOTIFY changed)
    Q_PROPERTY(double loopStart READ loopStart NOTIFY changed)
    Q_PROPERTY(double loopEnd READ loopEnd NOTIFY changed)

public:
    static constexpr int maxShift = 6;
    static constexpr int minTempo = 50;
    static constexpr int maxTempo = 150;
    static constexpr int tempoStep = 5;
    // Within this much wall time of B (ms), the jump is timed rather than left to the next
    // position report.
    static constexpr int nearB = 250;

    PracticeTools(AudioEngine &engine, Preferences &preferences, LyricLinesModel &lines, QObject *parent = nullptr);

    int keyShift() const { return m_keyShift; }
    // The key that sounds: the written key of the chords playing, moved by the shift; empty
    // when the chords give none.
    QString keyName() const;
    int tempoPercent() const { return m_tempoPercent; }
    // In the song's time; -1 when not marked.
    double loopStart() const { return double(m_loopStart); }
    double loopEnd() const { return double(m_loopEnd); }

    // Another item starts: its own shift, the normal tempo, no loop. A new key of the same
    // item keeps all three.
    QCoro::Task<> itemStarted(qint64 itemId);
    void setLyricOffsetMs(qint64 offset) { m_lyricOffset = offset; }

    Q_INVOKABLE void shiftKey(int semitones);
    Q_INVOKABLE void changeTempo(int percent);
    // Plays on from a line's start, given in the lyric view's time.
    Q_INVOKABLE void playLine(double lineStartMs);
    // A marks the current line's start, B the end of the current line (A's or a later one);
    // A once marked, or B once the loop is set, clears the marks.
    Q_INVOKABLE void pressA();
    Q_INVOKABLE void pressB();

signals:
    void changed();

private:
    void onPosition(qint64 ms);
    void jumpToLoopStart();
    QCoro::Task<> storeShift(qint64 itemId, int semitones);
    LyricLine currentLine() const;
    void clearLoop();
    void applyShift();

    AudioEngine &m_engine;
    Preferences &m_preferences;
    LyricLinesModel &m_lines;
    qint64 m_itemId = -1;
    int m_keyShift = 0;
    int m_tempoPercent = 100;
    qint64 m_positionMs = 0;
    qint64 m_lyricOffset = 0;
    qint64 m_loopStart = -1;
    qint64 m_loopEnd = -1;
    bool m_jumping = false; // sent back to A; positions past B until it lands are stale
    QTimer m_loopTimer; // fires at B, between two position reports
};
