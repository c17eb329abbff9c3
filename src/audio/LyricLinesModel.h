#pragma once

#include "audio/ChordTransposer.h"
#include "audio/LyricLine.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The lines of the lyric view. They change only when an item starts playing or changes key,
// so each change replaces them all with a model reset. The chords can be shown moved by a
// number of semitones, spelt by the key they land in. Large texts are parsed on a worker
// thread: until their lines are ready the view shows none, and lines that are ready only
// after newer ones were set are dropped.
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

    // Texts longer than this together (in characters) are parsed on a worker thread.
    static constexpr qsizetype backgroundTextSize = 64 * 1024;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_lines.size()); }
    const QList<LyricLine> &lines() const { return m_lines; }
    void setLines(const QList<LyricLine> &lines);

    // Parses a chords text and a lyrics text and shows the result: at once for texts of
    // ordinary size, a little later for large ones.
    Q_INVOKABLE void setTexts(const QString &chords, const QString &lyrics);
    Q_INVOKABLE void clear() { setLines({}); }

    // Shows every chord moved by `semitones` (0: as written).
    void setTransposition(int semitones);
    int transposition() const { return m_transposition; }
    // The key the chords are written in, found from their roots; nothing without chords.
    std::optional<ChordTransposer::Key> writtenKey() const { return m_writtenKey; }

    // The row of the line current at a position in milliseconds, -1 without lines.
    Q_INVOKABLE int currentIndex(qint64 positionMs) const;
    // The line at a row, or an empty line outside the rows.
    Q_INVOKABLE LyricLine line(int row) const;

signals:
    void linesChanged();

private:
    void show(const QList<LyricLine> &lines);
    void transpose(); // m_lines from m_written
    QCoro::Task<> buildInBackground(QString chords, QString lyrics);

    QList<LyricLine> m_written; // as parsed
    QList<LyricLine> m_lines;   // as shown
    std::optional<ChordTransposer::Key> m_writtenKey;
    int m_transposition = 0;
    quint64 m_generation = 0; // counts the changes of lines, to know a stale background build
};
