/*
 * Keeps two copies of the lines: m_written as given, and m_lines, the transposed copy that the
 * view reads. New lines pass through show(), which stores them with their key, and transpose()
 * then rebuilds m_lines from m_written, so successive shifts never add up. Long texts are parsed
 * on a pool thread, and m_generation decides whether that result is still wanted when it arrives.
 */
#include "audio/LyricLinesModel.h"

#include "audio/LyricParser.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

int LyricLinesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LyricLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LyricLine &line = m_lines.at(index.row());
    switch (role) {
    case ChordRole:
    case Qt::DisplayRole:
        return line.chord;
    case LyricRole:
        return line.lyric;
    case HasLyricRole:
        return line.hasLyric();
    case StartRole:
        return line.start;
    case EndRole:
        return line.end;
    case EmptyRole:
        return line.isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> LyricLinesModel::roleNames() const
{
    return {
        {ChordRole, "chord"}, {LyricRole, "lyric"}, {HasLyricRole, "hasLyric"},
        {StartRole, "start"}, {EndRole, "end"},     {EmptyRole, "empty"},
    };
}

void LyricLinesModel::setLines(const QList<LyricLine> &lines)
{
    ++m_generation; // a background build still running is for texts no longer wanted
    show(lines);
}

void LyricLinesModel::show(const QList<LyricLine> &lines)
{
    m_written = lines;
    QList<QString> chords;
    chords.reserve(lines.size());
    for (const LyricLine &line : lines)
        chords.append(line.chord);
    m_writtenKey = ChordTransposer::keyOf(chords);
    transpose();
}

void LyricLinesModel::setTransposition(int semitones)
{
    if (semitones == m_transposition)
        return;
    m_transposition = semitones;
    transpose();
}

void LyricLinesModel::transpose()
{
    beginResetModel();
    m_lines = m_written;
    if (m_transposition != 0 && m_writtenKey) {
        // The key arrived at decides the spelling: a sheet in G moved by 3 lands in Bb, so its C
        // becomes Eb, not D#.
        const bool flats = ChordTransposer::usesFlats(ChordTransposer::shifted(*m_writtenKey, m_transposition));
        for (LyricLine &line : m_lines)
            line.chord = ChordTransposer::transposeLine(line.chord, m_transposition, flats);
    }
    endResetModel();
    emit linesChanged();
}

void LyricLinesModel::setTexts(const QString &chords, const QString &lyrics)
{
    if (chords.size() + lyrics.size() <= backgroundTextSize) {
        setLines(LyricParser::build(chords, lyrics));
        return;
    }
    setLines({}); // the lines of the texts before go at once
    buildInBackground(chords, lyrics);
}

// Both texts are taken by value because the coroutine outlives the caller's references.
QCoro::Task<> LyricLinesModel::buildInBackground(QString chords, QString lyrics)
{
    QPointer<LyricLinesModel> self(this);
    // Read after setTexts() has called setLines(), which bumps it; any later setLines() makes the
    // numbers differ.
    const quint64 generation = m_generation;
    // (kept in a variable: g++ 12 mishandles lambda temporaries inside co_await)
    QFuture<QList<LyricLine>> building
        = QtConcurrent::run([chords, lyrics] { return LyricParser::build(chords, lyrics); });
    const QList<LyricLine> lines = co_await building;
    // The model may be gone by now, so self is tested before any member is read.
    if (self && m_generation == generation)
        show(lines);
}

int LyricLinesModel::currentIndex(qint64 positionMs) const
{
    return LyricParser::currentIndex(m_lines, positionMs);
}

LyricLine LyricLinesModel::line(int row) const
{
    // A row out of range, -1 included, gives a default line.
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : LyricLine();
}
