#pragma once

#include "models/Media.h"
#include "models/Playlists.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QJSValue>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ContentService;
class EventBus;
class SQLiteDbProvider;
class QQmlEngine;
class QJSEngine;

// The user's playlists, one row each in creation order, with each playlist's item count and
// the cover of its first item as of the last reload. The items themselves stay in the
// database; screens ask for them. Every change ends by starting a reload, which notifies
// (changed()) so that everything showing playlists builds again.
class PlaylistsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Role {
        PlaylistRole = Qt::UserRole + 1, // the Playlists record
        PlaylistIdRole,
        TitleRole,
        TypeRole,
        ItemCountRole, // -1 when it could not be read
        CoverRole, // the first item's cover, "" for an empty playlist
    };

    PlaylistsModel(SQLiteDbProvider &database, EventBus &bus, ContentService &service, QObject *parent = nullptr);
    static PlaylistsModel *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<Playlists> playlists() const;
    int count() const { return int(m_rows.size()); }

    QCoro::Task<> getPlaylists();
    QCoro::Task<QList<Media>> getPlaylistsMedia(qint64 playlistId);
    QCoro::Task<int> getPlaylistMediaCount(qint64 playlistId);
    QCoro::Task<QString> getPlayListFirstMediaThumbnail(qint64 playlistId);
    QCoro::Task<bool> isMediaAddedToPlaylist(Media media, qint64 playlistId);

    QCoro::Task<> createPlaylist(QString title, QString type);
    // Appends `media` even when the playlist holds it already.
    QCoro::Task<> addMediaToPlaylist(Media media, qint64 playlistId);
    // Appends each item of `list` that the playlist does not hold yet (counting the ones
    // just added), in order.
    QCoro::Task<> addMediaListToPlaylist(QList<Media> list, qint64 playlistId);
    // Removes every copy of `media`; fires OnPlaylistMediaDeleted, whether it was there or not.
    QCoro::Task<> deleteMediaFromPlaylist(Media media, qint64 playlistId);
    // Makes `list` the playlist's content, in that order; a failure leaves the old content.
    QCoro::Task<> reOrderPlaylist(qint64 playlistId, QList<Media> list);
    // Deletes the playlist with its items; a failure leaves both.
    QCoro::Task<> deletePlaylists(qint64 playlistId);
    // Empties the playlist, which stays.
    QCoro::Task<> deletePlaylistsMediaList(qint64 playlistId);

    // For the screens. The changes return at once; a failure is logged and reported by failed().
    Q_INVOKABLE void newPlaylist(const QString &title, const QString &type);
    Q_INVOKABLE void addToPlaylist(const QVariant &media, qint64 playlistId);
    Q_INVOKABLE void addListToPlaylist(const QVariantList &list, qint64 playlistId);
    Q_INVOKABLE void removeFromPlaylist(const QVariant &media, qint64 playlistId);
    Q_INVOKABLE void emptyPlaylist(qint64 playlistId);
    Q_INVOKABLE void deletePlaylist(qint64 playlistId);
    // Deletes the playlist here and, when a user is stored, asks the service to forget it
    // in the user's backup (without waiting).
    Q_INVOKABLE void deletePlaylistEverywhere(qint64 playlistId);
    // Calls `callback` with whether the playlist holds `media` (false when that cannot be
    // told), unless `context` is gone by then.
    Q_INVOKABLE void askIsMediaAdded(const QVariant &media, qint64 playlistId, QObject *context, QJSValue callback);
    // The first `count` rows, each a map of the roles ("playlist", "playlistId", "title",
    // "type", "itemCount", "cover").
    Q_INVOKABLE QVariantList firstPlaylists(int count) const;

signals:
    void changed();
    void failed(const QString &message);

private:
    struct Row
    {
        Playlists playlist;
        int itemCount = 0;
        QString cover;
    };

    QCoro::Task<> report(QCoro::Task<> change, const char *what);
    QCoro::Task<> forgetBackedUpPlaylist(qint64 playlistId);
    void setRows(QList<Row> rows);

    SQLiteDbProvider &m_database;
    EventBus &m_bus;
    ContentService &m_service;
    QList<Row> m_rows;
    int m_reloads = 0; // the newest reload wins
};
