#pragma once

#include "models/Downloads.h"
#include "models/Media.h"
#include "models/Playlists.h"
#include "models/Userdata.h"
#include "utils/SerialWorker.h"

#include <QFuture>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class SqlConnection;


// The only path to the local database file. Every statement runs on one database thread,
// one at a time, in the order the operations were called; so a caller may start a deletion
// without waiting and rely on a query started after it to see its effect. Each statement is
// prepared once per connection (SqlConnection).
// Failures arrive as DatabaseError (or FormatError for a row that does not map) through the
// returned future; the operations that "do not wait" only log theirs.
// A file that is not a database is moved aside as "tonvela_database.db.broken-<time>" and a
// new one made; a file this process may not write is opened read-only: it is read, and every
// write fails with a DatabaseError saying so. Until the file exists, questions are answered
// without making it (it holds nothing yet); the first change, or open(), makes it.
class SQLiteDbProvider
{
public:
    static constexpr auto fileName = "tonvela_database.db";

    // `path` defaults to AppDataLocation/databases/tonvela_database.db.
    explicit SQLiteDbProvider(const QString &path = defaultPath());
    ~SQLiteDbProvider();

    static QString defaultPath();
    QString path() const { return m_path; }

    // Loads SQLite's driver (a plugin) on the calling thread; the first open then finds it
    // loaded. For a start that is about to load other large libraries on other threads: the
    // dynamic loader loads one library at a time, so a plugin asked for meanwhile waits for
    // all of them.
    static void loadDriver();

    // Opens (creating the tables on a new file) if not yet open; completes when open.
    QFuture<void> open();

    // downloads
    QFuture<void> addNewDownloadItem(const Downloads &download);
    QFuture<QList<Downloads>> getAllDownloads();
    QFuture<bool> isMediainDownloads(const Downloads &download);
    QFuture<std::optional<Media>> getDownloadedmedia(const Media &media);
    void deleteDownloadMedia(qint64 id);

    // bookmarks
    QFuture<void> bookmarkMedia(const Media &media);
    QFuture<bool> isMediaBookmarked(const Media &media);
    QFuture<QList<Media>> getAllMediaBookmarks();
    void deleteBookmarkedMedia(qint64 id);

    // playlists
    QFuture<qint64> newPlaylist(const QString &title, const QString &type); // the new id
    QFuture<void> newPlaylistwithID(qint64 id, const QString &title, const QString &type);
    QFuture<bool> isPlaylistExist(qint64 id);
    QFuture<QList<Playlists>> getAllPlaylists();
    QFuture<QList<QVariantMap>> getAllPlaylistsMap(); // "playlistid", "type", "name"
    void deletePlaylist(qint64 id);
    // The playlist and its items, in one transaction: on failure both stay.
    QFuture<void> deletePlaylistWithMedia(qint64 id);

    // playlist items; a playlist's order is the order its rows were added
    QFuture<void> addMediaToPlaylists(const Media &media, qint64 playlistId);
    // The playlist's items become `list`, in its order, in one transaction: on failure the
    // playlist keeps the items it had.
    QFuture<void> replacePlaylistsMedia(qint64 playlistId, const QList<Media> &list);
    QFuture<bool> isMediaAddedToPlaylist(const Media &media, qint64 playlistId);
    QFuture<QList<Media>> getAllPlaylistsMedia(qint64 playlistId);
    QFuture<int> getPlaylistsMediaCount(qint64 playlistId);
    QFuture<QString> getPlayListFirstMediaThumbnail(qint64 playlistId);
    void removeMediaFromPlaylist(const Media &media, qint64 playlistId);
    void deletePlaylistsMedia(qint64 playlistId);
    QFuture<void> updateAllPlaylistMedia(const Media &media, const QString &url);
    // The rows of item `id` that play the local file `fileName` stream from `url` again.
    QFuture<void> streamPlaylistMediaAgain(qint64 id, const QString &fileName, const QString &url);
    // "media", "playlistid", "itmhttp", "itmlink", "itmlyrics", "itmchord" per entry
    QFuture<QList<QVariantMap>> getAllMediaPlaylistsFiles();
    // Merges a backup into the playlists, in one transaction: on failure nothing changes.
    // Each playlist is created with its id unless that id exists (which keeps its title and
    // type); each entry, in order, replaces its copies in its playlist (`playlistId`, none:
    // 0) and goes to the end, as the local download of the item when there is one.
    QFuture<void> restorePlaylists(const QList<Playlists> &playlists, const QList<Media> &entries);
    // Adds `playlist` as a new playlist with `entries` in order, in one transaction: on failure
    // nothing changes. It gets a new id, and its title, or the first of "title (2)",
    // "title (3)" ... that no playlist has. An entry whose stream was downloaded here goes in
    // as that local download. The playlist as stored.
    QFuture<Playlists> importPlaylist(const Playlists &playlist, const QList<Media> &entries);

    // the signed-in user (at most one row)
    QFuture<void> insertUser(const Userdata &user);
    QFuture<std::optional<Userdata>> getUserData();
    QFuture<void> deleteUserData();

private:
    template<class Job>
    auto run(Job job);
    // For the questions: before the file exists they are answered without making it.
    template<class Job>
    auto read(Job job);
    // For the deletions nobody waits for: ordered like the rest, failures only logged.
    void runUnwaited(const char *what, std::function<void(SqlConnection &)> job);
    SqlConnection &connection(); // on the database thread only: opens on first use
    SqlConnection &readConnection(); // the same, or an empty stand-in while there is no file
    // After a job that made the log long: a checkpoint queued behind the jobs waiting, once.
    void checkpointIfLogIsLong(SqlConnection &db);
    QSqlDatabase connect(bool readOnly);

    QString m_path;
    QString m_connectionName;
    std::unique_ptr<SqlConnection> m_connection; // touched on the database thread only
    std::unique_ptr<SqlConnection> m_empty;       // the same
    bool m_checkpointQueued = false;              // the same
    SerialWorker m_worker;
};
