#pragma once

#include "Progression.h"

#include <QString>

// The chord and lyric texts of a backing track: one line per chord change, each starting with
// a time tag "[mm:ss.cc]". The chord text names the chords in the key played; lines that have
// no chord (count-in, final silence) hold "//". The lyric text carries the same tags line for
// line, so a player can pair each chord line with its lyric.
class ChordSheet
{
public:
    // `key` is the pitch class of the tonic (0 = C, 1 = C#/Db, ... 11 = B).
    static QString chords(const Progression &progression, int key);
    static QString lyrics(const Progression &progression);

    // "F#m7", "Bb", ...: flats in the flat keys (F, Bb, Eb, Ab, Db), sharps elsewhere.
    static QString chordName(const ChordStep &step, int key);
    static QString timeTag(qint64 ms);

private:
    static QString noteName(int pitchClass, int key);
};
