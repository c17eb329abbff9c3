#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Chord symbols moved by semitones, and the key a chord sheet is in.
//
// A chord is a root (A to G, with "#" or "b"), then a quality made of the usual marks (m,
// min, maj, M, dim, aug, sus, add, º, °, ø, +, -, digits, accidentals and parentheses:
// "m7", "maj7", "sus4", "add9", "7M", "m7(b5)"), then an optional "/" and a bass note
// ("F#m7/C#"). Anything else, "//" included, is not a chord and stays as it is.
class ChordTransposer
{
public:
    struct Key
    {
        int tonic = 0; // pitch class, 0 for C
        bool minor = false;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // The chord moved by `semitones`, spelt with flats or with sharps; nothing when the text
    // is not a chord.
    static std::optional<QString> transposeChord(QStringView chord, int semitones, bool flats);
    // Every chord of a line moved; the other words and the spacing stay.
    static QString transposeLine(const QString &line, int semitones, bool flats);

    // The key of a chord sheet's lines: the root of its first chord, unless that root is rare
    // in the sheet (under half as frequent as the most frequent root), in which case the most
    // frequent root. Minor when that chord is. Nothing without chords.
    static std::optional<Key> keyOf(const QList<QString> &chordLines);
    // The same for a time-tagged chords text, as the service sends it.
    static std::optional<Key> keyOfSheet(const QString &taggedChords);
    static Key shifted(Key key, int semitones);
    // Flat keys are spelt with flats (Bb, not A#, in F major); the others with sharps.
    static bool usesFlats(Key key);
    // "A", "Bb", "F#m".
    static QString name(Key key);
};
