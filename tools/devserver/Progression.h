#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One chord of a progression: its root in semitones above the key's tonic and its quality
// ("" major, "m" minor, "7", "maj7", "m7").
struct ChordStep
{
    int degree = 0;
    QString quality;
};

// A backing track's musical plan, shared by the audio and by the chord and lyric texts, so
// that the time tags of the texts fall exactly on the chord changes of the sound.
//
// Time line: a count-in of `introBeats` clicks, the chords played `passes` times with
// `beatsPerChord` beats each, the tonic held for `endingBeats`, then `tailBeats` of silence.
struct Progression
{
    QString name;
    int bpm = 100;
    int beatsPerChord = 4;
    int passes = 2;
    QList<ChordStep> chords;
    QStringList lyricLines; // one per chord of a pass

    static constexpr int introBeats = 4;
    static constexpr int endingBeats = 4;
    static constexpr int tailBeats = 2;

    // Milliseconds per beat; the catalogue only uses tempos whose beat is a whole number of
    // centiseconds, so every time tag is exact.
    qint64 beatMs() const { return 60'000 / bpm; }
    int playedChords() const { return int(chords.size()) * passes; }
    qint64 chordStartMs(int index) const { return (introBeats + qint64(index) * beatsPerChord) * beatMs(); }
    qint64 endingStartMs() const { return chordStartMs(playedChords()); }
    qint64 silenceStartMs() const { return endingStartMs() + endingBeats * beatMs(); }
    qint64 durationMs() const { return silenceStartMs() + tailBeats * beatMs(); }
};
