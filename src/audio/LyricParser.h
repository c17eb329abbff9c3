#pragma once

#include "audio/LyricLine.h"

#include <QList>
#include <QString>

// Turns the time-tagged chords and lyrics texts of an item into the lines of the lyric view.
//
// A line of text takes part only when it holds a time tag "[mm:ss?ff]" or "[mm:ss?fff]":
// two digits of minutes, two of seconds, one separator character and two or three digits
// of a fraction of a second. The first tag anywhere in the line gives the start and is cut
// out; the rest, spaces included, is the text ("//" stands for an empty text). Later tags
// stay in the text. The separator is a full stop in everything the service sends; any other
// character is accepted and the digits are read all the same ("[00:05:45]" is 5450 ms).
//
// Texts holding "LyricContent=" or a "[start,duration]" tag are read in the word-timed form:
// the first "[start,duration]" tag of a line (milliseconds) gives the start, and the word
// timings "(start,duration)" are taken out of the text. The duration is not used: the end of
// a line follows the same rule as in the plain form.
//
// Lines keep the order of the text. Each ends where the next one starts; the last one ends
// five seconds after its start.
class LyricParser
{
public:
    struct TimedText
    {
        QString text;
        qint64 start = 0;
        qint64 end = 0;

        friend bool operator==(const TimedText &, const TimedText &) = default;
    };

    static constexpr qint64 LastLineMs = 5000;

    static QList<TimedText> parse(const QString &text);

    // The chord lines make the view's lines; each takes as its lyric the text of the first
    // lyric line with the same start and end, and has none (a null lyric) without one.
    static QList<LyricLine> pair(const QList<TimedText> &chords, const QList<TimedText> &lyrics);
    static QList<LyricLine> build(const QString &chords, const QString &lyrics);

    // The line shown as current at a position: the first line with start <= position < end;
    // when none holds the position, the last line if the position lies past its end, else
    // the first line. -1 without lines.
    static int currentIndex(const QList<LyricLine> &lines, qint64 positionMs);

private:
    static bool isWordTimed(const QString &text);
    static QList<TimedText> parseTagged(const QString &text);
    static QList<TimedText> parseWordTimed(const QString &text);
    static void closeLines(QList<TimedText> &lines);
};
