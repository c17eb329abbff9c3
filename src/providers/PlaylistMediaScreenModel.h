#pragma once

#include "models/MediaListModel.h"
#include "models/Playlists.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class EventBus;
class PlaylistsModel;

// The content of one playlist's screen: its items in order, their number and the header
// cover (the first item's, kept when the playlist becomes empty). Loads once the screen's
// first frame is out and again when an item is removed from a playlist or one of this
// playlist's downloads finishes. A reorder shows at once and is written behind.
class PlaylistMediaScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant playlist READ playlistValue WRITE setPlaylistValue NOTIFY playlistChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(QString thumbnail READ thumbnail NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(MediaListModel *playlistItems READ playlistItems CONSTANT)

public:
    // For QML: the program's playlists and event bus.
    explicit PlaylistMediaScreenModel(QObject *parent = nullptr);
    PlaylistMediaScreenModel(PlaylistsModel &playlists, EventBus &bus, QObject *parent = nullptr);

    const Playlists &playlist() const { return m_playlist; }
    void setPlaylist(const Playlists &playlist);
    int itemCount() const { return m_items->count(); }
    QString thumbnail() const { return m_thumbnail; }
    bool loaded() const { return m_loaded; }
    MediaListModel *playlistItems() const { return m_items; }

    // Reads the playlist's items afresh.
    QCoro::Task<> getPlaylists();

    // The item at `from` was dropped into the gap `to`, counted before it was taken out.
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void reload() { getPlaylists(); }

signals:
    void playlistChanged();
    void changed();

private:
    QVariant playlistValue() const { return QVariant::fromValue(m_playlist); }
    void setPlaylistValue(const QVariant &value);
    QCoro::Task<> writeOrder(QList<Media> items);

    PlaylistsModel &m_playlists;
    MediaListModel *m_items;
    Playlists m_playlist;
    QString m_thumbnail = QStringLiteral("");
    bool m_loaded = false;
    int m_loads = 0; // the newest load wins
};
