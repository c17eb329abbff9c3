#pragma once

#include "Media.h"

#include <QAbstractListModel>
#include <QQmlEngine>

class AudioPlayerModel;

// The rows of any media list the screens show (dashboard strips, paged lists, search
// results). Appending a page inserts rows so the view keeps its delegates and position.
// A tap on a row goes through playAt(): the model starts the audio player or asks for the
// video player through openRoute(); QML turns openRoute into navigation.
class MediaListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        CategoryRole,
        CoverPhotoRole,
        MediaTypeRole,
        DurationRole,
        ViewsCountRole,
        StreamUrlRole,
        LyricsRole,
        ChordRole,
        MediaRole,
    };
    Q_ENUM(Role)

    explicit MediaListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QList<Media> &items() const { return m_items; }
    void setItems(const QList<Media> &items);
    void appendItems(const QList<Media> &items);
    // Moves the item at `from` so that it ends up at `to`; false when either is outside the list.
    bool moveItem(int from, int to);

    // The player taps hand audio to; the program's one player when none is set.
    void setAudioPlayer(AudioPlayerModel *player) { m_player = player; }

    // The whole record of `row` (a Media), or undefined outside the list.
    Q_INVOKABLE QVariant get(int row) const;
    // A tap on `row`: audio starts in the audio player with the list's audio items as the
    // queue and asks for "/playerpage"; anything else asks for "/videoplayer" with the
    // item and the list's items of its type. `exactAudioType`: only "audio" counts as
    // audio; otherwise the type is compared lower-cased.
    Q_INVOKABLE void playAt(int row, bool exactAudioType = false);

signals:
    void countChanged();
    void openRoute(const QString &route, const QVariant &args);

private:
    QList<Media> m_items;
    AudioPlayerModel *m_player = nullptr; // lives as long as the program (or the test)
};
