#pragma once

#include <QMetaType>
#include <QString>

// One line of the lyric view: the chord text (the main line), the lyric text below it
// (a null QString when the line has no lyric) and the time span it is current in,
// start inclusive, end exclusive, in milliseconds.
struct LyricLine
{
    Q_GADGET
    Q_PROPERTY(QString chord MEMBER chord)
    Q_PROPERTY(QString lyric MEMBER lyric)
    Q_PROPERTY(bool hasLyric READ hasLyric)
    Q_PROPERTY(qint64 start MEMBER start)
    Q_PROPERTY(qint64 end MEMBER end)

public:
    QString chord;
    QString lyric;
    qint64 start = 0;
    qint64 end = 0;

    bool hasLyric() const { return !lyric.isNull(); }
    // Nothing to draw: such a line takes no room in the view.
    bool isEmpty() const { return chord.isEmpty() && lyric.isEmpty(); }

    friend bool operator==(const LyricLine &a, const LyricLine &b)
    {
        return a.chord == b.chord && a.lyric == b.lyric && a.lyric.isNull() == b.lyric.isNull()
            && a.start == b.start && a.end == b.end;
    }
};
