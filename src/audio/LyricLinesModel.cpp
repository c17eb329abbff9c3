#include "audio/LyricLinesModel.h"

#include "audio/LyricParser.h"

int LyricLinesModel::rowCount(const QModelIndex &parent) const
{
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
    beginResetModel();
    m_lines = lines;
    endResetModel();
    emit linesChanged();
}

void LyricLinesModel::setTexts(const QString &chords, const QString &lyrics)
{
    setLines(LyricParser::build(chords, lyrics));
}

int LyricLinesModel::currentIndex(qint64 positionMs) const
{
    return LyricParser::currentIndex(m_lines, positionMs);
}

LyricLine LyricLinesModel::line(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : LyricLine();
}
