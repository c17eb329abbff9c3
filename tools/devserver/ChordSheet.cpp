/*
 * Turns a progression into time-tagged text: a line at zero, one per played chord, one at the
 * ending and one where the silence starts. chords() and lyrics() walk the same steps and take
 * their times from the same Progression calls, so a line added to one must be added to the other.
 */
#include "ChordSheet.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
// The % operator keeps the sign, so -1 % 12 is -1; adding 12 first gives 11, a valid index into
// the name tables.
int pitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}
} // namespace

QString ChordSheet::timeTag(qint64 ms)
{
    // Fractions are cut, not rounded: 83456 ms gives 1, 23 and 45, hence "[01:23.45]".
    const qint64 minutes = ms / 60'000;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 centiseconds = (ms % 1000) / 10;
    return u"[%1:%2.%3]"_s.arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'))
        .arg(centiseconds, 2, 10, QChar(u'0'));
}

QString ChordSheet::noteName(int pitch, int key)
{
    static const QStringList sharps = {u"C"_s, u"C#"_s, u"D"_s, u"D#"_s, u"E"_s, u"F"_s,
                                       u"F#"_s, u"G"_s, u"G#"_s, u"A"_s, u"A#"_s, u"B"_s};
    static const QStringList flats = {u"C"_s, u"Db"_s, u"D"_s, u"Eb"_s, u"E"_s, u"F"_s,
                                      u"Gb"_s, u"G"_s, u"Ab"_s, u"A"_s, u"Bb"_s, u"B"_s};
    const int tonic = pitchClass(key);
    const bool flatKey = tonic == 5 || tonic == 10 || tonic == 3 || tonic == 8 || tonic == 1;
    return (flatKey ? flats : sharps).at(pitchClass(pitch));
}

QString ChordSheet::chordName(const ChordStep &step, int key)
{
    // Degrees are semitones above the tonic: key 10 with degree 5 is 15, which wraps to 3 and
    // reads "Eb".
    return noteName(key + step.degree, key) + step.quality;
}

QString ChordSheet::chords(const Progression &progression, int key)
{
    QStringList lines;
    lines << timeTag(0) + u"//"_s;
    for (int i = 0; i < progression.playedChords(); ++i) {
        // The chords repeat from the start when more are played than listed; the list must not be
        // empty.
        const ChordStep &step = progression.chords.at(i % progression.chords.size());
        lines << timeTag(progression.chordStartMs(i)) + chordName(step, key);
    }
    // Degree 0 without a quality closes on the plain tonic name.
    lines << timeTag(progression.endingStartMs()) + chordName(ChordStep{0, {}}, key);
    lines << timeTag(progression.silenceStartMs()) + u"//"_s;
    return lines.join(u'\n');
}

QString ChordSheet::lyrics(const Progression &progression)
{
    QStringList lines;
    lines << timeTag(0) + u"(contagem)"_s;
    // Lyrics wrap by their own count, which may differ from the number of chords.
    for (int i = 0; i < progression.playedChords(); ++i)
        lines << timeTag(progression.chordStartMs(i)) + progression.lyricLines.at(i % progression.lyricLines.size());
    lines << timeTag(progression.endingStartMs()) + u"Lá lá lá, lá lá"_s;
    lines << timeTag(progression.silenceStartMs()) + u"(fim)"_s;
    return lines.join(u'\n');
}
