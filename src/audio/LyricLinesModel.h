#pragma once

#include "audio/LyricLine.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The lines of the lyric view. They change only when an item starts playing or changes key,
// so each change replaces them all with a model reset.
class LyricLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY linesChanged)

public:
    enum Role {
        ChordRole = Qt::UserRole + 1,
        LyricRole,      // "" when the line has no lyric; see HasLyricRole
        HasLyricRole,
        StartRole,
        EndRole,
        EmptyRole,      // both texts empty: the line takes no room
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_lines.size()); }
    const QList<LyricLine> &lines() const { return m_lines; }
    void setLines(const QList<LyricLine> &lines);

    // Parses a chords text and a lyrics text and shows the result.
    Q_INVOKABLE void setTexts(const QString &chords, const QString &lyrics);
    Q_INVOKABLE void clear() { setLines({}); }

    // The row of the line current at a position in milliseconds, -1 without lines.
    Q_INVOKABLE int currentIndex(qint64 positionMs) const;
    // The line at a row, or an empty line outside the rows.
    Q_INVOKABLE LyricLine line(int row) const;

signals:
    void linesChanged();

private:
    QList<LyricLine> m_lines;
};
