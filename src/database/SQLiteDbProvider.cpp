#include "SQLiteDbProvider.h"

#include "DatabaseError.h"
#include "utils/BrokenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDb, "tonvela.db")

namespace {

const QString mediaColumnsSql = u"category TEXT, title TEXT, coverPhoto TEXT, mediaType TEXT, videoType TEXT, "
                                "description TEXT, downloadUrl TEXT, canDownload INTEGER, userLiked INTEGER, "
                                "http INTEGER, duration INTEGER, commentsCount INTEGER, likesCount INTEGER, "
                                "streamUrl TEXT, viewsCount INTEGER, "_s;
const QString variantColumnsSql =
    u"stream_url_minus_four TEXT, stream_url_minus_three TEXT, stream_url_minus_two TEXT, "
    "stream_url_minus_one TEXT, stream_url_plus_three TEXT, stream_url_plus_two TEXT, stream_url_plus_one TEXT, "
    "lyrics TEXT, lyrics_minus_four TEXT, lyrics_minus_three TEXT, lyrics_minus_two TEXT, lyrics_minus_one TEXT, "
    "lyrics_plus_three TEXT, lyrics_plus_two TEXT, lyrics_plus_one TEXT, "
    "chord TEXT, chord_minus_four TEXT, chord_minus_three TEXT, chord_minus_two TEXT, chord_minus_one TEXT, "
    "chord_plus_three TEXT, chord_plus_two TEXT, chord_plus_one TEXT"_s;

// The six tables, created in this order on a new file.
const QStringList createStatements = {
    u"CREATE TABLE categories (id INTEGER PRIMARY KEY, title TEXT, thumbnailUrl TEXT)"_s,
    u"CREATE TABLE playlists (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, type TEXT)"_s,
    u"CREATE TABLE bookmarks (id INTEGER PRIMARY KEY, "_s + mediaColumnsSql + variantColumnsSql + u")"_s,
    u"CREATE TABLE media_playlists (id INTEGER, playlistId INTEGER, "_s + mediaColumnsSql + variantColumnsSql
        + u")"_s,
    u"CREATE TABLE downloads (id INTEGER PRIMARY KEY, category TEXT, title TEXT, coverPhoto TEXT, "
    "mediaType TEXT, videoType TEXT, description TEXT, downloadUrl TEXT, canDownload INTEGER, "
    "userLiked INTEGER, http INTEGER, duration INTEGER, timeStamp INTEGER, progress INTEGER, taskId TEXT, "
    "commentsCount INTEGER, likesCount INTEGER, streamUrl TEXT, viewsCount INTEGER, "_s
        + variantColumnsSql + u")"_s,
    u"CREATE TABLE userdata (email TEXT, name TEXT)"_s,
};

// SQLite's primary result codes of interest.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteNotADatabase = 26;

int sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff; // an extended code's low byte is its primary one
}

[[noreturn]] void fail(const QString &sql, const QSqlError &error)
{
    if (sqliteCode(error) == sqliteReadOnly)
        throw DatabaseError(u"%1: the database file is read-only, nothing was stored"_s.arg(sql.left(60)));
    throw DatabaseError(u"%1: %2"_s.arg(sql.left(60), error.text()));
}

QSqlQuery exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(sql, query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(sql, query.lastError());
    return query;
}

// Whether the file exists and this process may read it but not write it (the permission
// bits, a read-only file system ...), tried the way SQLite opens it.
bool isReadOnlyFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    return file.open(QIODevice::ReadOnly);
}

// The schema version of an open file; nullopt when the file is not a database, or one
// damaged beyond reading its schema. Other failures (a locked file ...) are thrown.
std::optional<int> schemaVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (query.exec(u"SELECT count(*) FROM sqlite_master"_s) && query.exec(u"PRAGMA user_version"_s) && query.next())
        return query.value(0).toInt();
    const int code = sqliteCode(query.lastError());
    if (code == sqliteNotADatabase || code == sqliteCorrupt)
        return std::nullopt;
    fail(u"reading the schema"_s, query.lastError());
}

QList<QVariantMap> rows(QSqlQuery query)
{
    QList<QVariantMap> out;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        out.append(row);
    }
    if (query.lastError().isValid())
        throw DatabaseError(query.lastError().text());
    return out;
}

bool anyRow(QSqlQuery query)
{
    return query.next();
}

QString placeholders(qsizetype count)
{
    QStringList marks(count, u"?"_s);
    return marks.join(u',');
}

QString insertSql(const QString &conflict, const QString &table, const QStringList &columns)
{
    return u"INSERT OR %1 INTO %2 (%3) VALUES (%4)"_s.arg(conflict, table, columns.join(u','),
                                                         placeholders(columns.size()));
}

template<class Record>
QList<Record> mapRows(const QList<QVariantMap> &rows, Record (*fromMap)(const QVariantMap &))
{
    QList<Record> out;
    out.reserve(rows.size());
    for (const QVariantMap &row : rows)
        out.append(fromMap(row));
    return out;
}

QVariantList mediaValues(const Media &media)
{
    return ColumnFields::values(media, Media::mediaColumnFields());
}

// Runs `job` in one transaction: everything it wrote is kept, or nothing when it throws.
template<class Job>
void inTransaction(QSqlDatabase &db, Job job)
{
    if (!db.transaction())
        fail(u"BEGIN"_s, db.lastError());
    try {
        job();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        fail(u"COMMIT"_s, error);
    }
}

void insertPlaylistMedia(QSqlDatabase &db, const Media &media, qint64 playlistId)
{
    exec(db, insertSql(u"REPLACE"_s, u"media_playlists"_s, Media::playlistscolumns),
         QVariantList{media.id, playlistId} + mediaValues(media));
}

} // namespace

SQLiteDbProvider::SQLiteDbProvider(const QString &path)
    : m_path(path)
    , m_connectionName(u"tonvela-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_worker(u"tonvela-db"_s)
{
}

SQLiteDbProvider::~SQLiteDbProvider()
{
    m_worker.run([this] {
        if (m_open)
            QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    });
}

QString SQLiteDbProvider::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/databases/"_s
        + QLatin1String(fileName);
}

QSqlDatabase SQLiteDbProvider::connect(bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(m_path);
    db.setConnectOptions(readOnly ? u"QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"_s
                                  : u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        throw DatabaseError(u"cannot open %1: %2"_s.arg(m_path, db.lastError().text()));
    return db;
}

QSqlDatabase SQLiteDbProvider::database()
{
    if (m_open)
        return QSqlDatabase::database(m_connectionName, false);

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw DatabaseError(u"cannot create the folder of %1"_s.arg(m_path));
    // A file this process may only read is read as it is: no WAL switch, no tables made, and
    // every write fails.
    bool readOnly = isReadOnlyFile(m_path);
    QSqlDatabase db = connect(readOnly);
    std::optional<int> version = schemaVersion(db);
    if (!version) {
        // Not a database: kept aside for a look later (with its journal files, which must not
        // meet the new file) and a new one made in its place.
        db.close();
        QString aside;
        const bool moved = BrokenFile::moveAside(m_path, &aside, {u"-wal"_s, u"-shm"_s, u"-journal"_s});
        qCWarning(lcDb).noquote() << "database file" << m_path << "is not a database;"
                                  << (moved ? u"moved to %1, starting a new one"_s.arg(aside)
                                            : u"could not move it to %1"_s.arg(aside));
        if (!moved)
            throw DatabaseError(u"%1 is not a database and could not be moved aside"_s.arg(m_path));
        db = connect(false);
        version = schemaVersion(db);
        if (!version)
            throw DatabaseError(u"cannot make a new database at %1"_s.arg(m_path));
        readOnly = false;
    }

    if (readOnly) {
        if (*version == 0)
            throw DatabaseError(u"%1 is read-only and holds no tables"_s.arg(m_path));
        qCWarning(lcDb) << "database file" << m_path << "is read-only: it is read, nothing is stored";
        m_open = true;
        return db;
    }
    exec(db, u"PRAGMA journal_mode=WAL"_s);

    // A file whose schema version is still 0 is new: create the tables and mark it version 1,
    // all in one transaction so that a crash cannot leave half a schema behind.
    if (*version == 0) {
        inTransaction(db, [&db] {
            for (const QString &statement : createStatements)
                exec(db, statement);
            exec(db, u"PRAGMA user_version = 1"_s);
        });
        qCDebug(lcDb) << "created" << m_path;
    }
    m_open = true;
    return db;
}

template<class Job>
auto SQLiteDbProvider::run(Job job)
{
    return m_worker.run([this, job = std::move(job)] {
        QSqlDatabase db = database();
        return job(db);
    });
}

void SQLiteDbProvider::runUnwaited(const char *what, std::function<void(QSqlDatabase &)> job)
{
    m_worker.run([this, what, job = std::move(job)] {
        try {
            QSqlDatabase db = database();
            job(db);
        } catch (const std::exception &error) {
            qCWarning(lcDb) << what << "failed:" << error.what();
        }
    });
}

QFuture<void> SQLiteDbProvider::open()
{
    return run([](QSqlDatabase &) {});
}

// downloads

QFuture<void> SQLiteDbProvider::addNewDownloadItem(const Downloads &download)
{
    return run([download](QSqlDatabase &db) {
        exec(db, insertSql(u"IGNORE"_s, u"downloads"_s, Downloads::downloadscolumns),
             ColumnFields::values(download, Downloads::columnFields()));
    });
}

QFuture<QList<Downloads>> SQLiteDbProvider::getAllDownloads()
{
    return run([](QSqlDatabase &db) {
        const auto sql = u"SELECT %1 FROM downloads ORDER BY timeStamp DESC"_s.arg(
            Downloads::downloadscolumns.join(u','));
        return mapRows(rows(exec(db, sql)), &Downloads::fromMap);
    });
}

QFuture<bool> SQLiteDbProvider::isMediainDownloads(const Downloads &download)
{
    return run([id = download.id](QSqlDatabase &db) {
        return anyRow(exec(db, u"SELECT id FROM downloads WHERE id = ?"_s, {id}));
    });
}

QFuture<std::optional<Media>> SQLiteDbProvider::getDownloadedmedia(const Media &media)
{
    return run([id = media.id](QSqlDatabase &db) -> std::optional<Media> {
        const auto sql = u"SELECT %1 FROM downloads WHERE id = ?"_s.arg(Downloads::downloadscolumns.join(u','));
        const auto found = rows(exec(db, sql, {id}));
        if (found.isEmpty())
            return std::nullopt;
        return Media::fromMap(found.first());
    });
}

void SQLiteDbProvider::deleteDownloadMedia(qint64 id)
{
    runUnwaited("deleteDownloadMedia",
                [id](QSqlDatabase &db) { exec(db, u"DELETE FROM downloads WHERE id = ?"_s, {id}); });
}

// bookmarks

QFuture<void> SQLiteDbProvider::bookmarkMedia(const Media &media)
{
    return run([media](QSqlDatabase &db) {
        exec(db, insertSql(u"REPLACE"_s, u"bookmarks"_s, Media::bookmarkscolumns),
             QVariantList{media.id} + mediaValues(media));
    });
}

QFuture<bool> SQLiteDbProvider::isMediaBookmarked(const Media &media)
{
    return run([id = media.id](QSqlDatabase &db) {
        return anyRow(exec(db, u"SELECT id FROM bookmarks WHERE id = ?"_s, {id}));
    });
}

QFuture<QList<Media>> SQLiteDbProvider::getAllMediaBookmarks()
{
    return run([](QSqlDatabase &db) {
        const auto sql = u"SELECT %1 FROM bookmarks"_s.arg(Media::bookmarkscolumns.join(u','));
        return mapRows(rows(exec(db, sql)), &Media::fromMap);
    });
}

void SQLiteDbProvider::deleteBookmarkedMedia(qint64 id)
{
    runUnwaited("deleteBookmarkedMedia",
                [id](QSqlDatabase &db) { exec(db, u"DELETE FROM bookmarks WHERE id = ?"_s, {id}); });
}

// playlists

QFuture<qint64> SQLiteDbProvider::newPlaylist(const QString &title, const QString &type)
{
    return run([title, type](QSqlDatabase &db) {
        return exec(db, u"INSERT OR REPLACE INTO playlists (title, type) VALUES (?, ?)"_s, {title, type})
            .lastInsertId()
            .toLongLong();
    });
}

QFuture<void> SQLiteDbProvider::newPlaylistwithID(qint64 id, const QString &title, const QString &type)
{
    return run([id, title, type](QSqlDatabase &db) {
        exec(db, u"INSERT OR REPLACE INTO playlists (id, title, type) VALUES (?, ?, ?)"_s, {id, title, type});
    });
}

QFuture<bool> SQLiteDbProvider::isPlaylistExist(qint64 id)
{
    return run([id](QSqlDatabase &db) {
        return anyRow(exec(db, u"SELECT id FROM playlists WHERE id = ?"_s, {id}));
    });
}

QFuture<QList<Playlists>> SQLiteDbProvider::getAllPlaylists()
{
    return run([](QSqlDatabase &db) {
        const auto sql = u"SELECT %1 FROM playlists"_s.arg(Playlists::columns.join(u','));
        return mapRows(rows(exec(db, sql)), &Playlists::fromMap);
    });
}

QFuture<QList<QVariantMap>> SQLiteDbProvider::getAllPlaylistsMap()
{
    return run([](QSqlDatabase &db) {
        const auto sql = u"SELECT %1 FROM playlists"_s.arg(Playlists::columns.join(u','));
        QList<QVariantMap> out;
        for (const QVariantMap &row : rows(exec(db, sql))) {
            const Playlists playlist = Playlists::fromMap(row);
            out.append({{u"playlistid"_s, playlist.id}, {u"type"_s, playlist.type}, {u"name"_s, playlist.title}});
        }
        return out;
    });
}

void SQLiteDbProvider::deletePlaylist(qint64 id)
{
    runUnwaited("deletePlaylist",
                [id](QSqlDatabase &db) { exec(db, u"DELETE FROM playlists WHERE id = ?"_s, {id}); });
}

QFuture<void> SQLiteDbProvider::deletePlaylistWithMedia(qint64 id)
{
    return run([id](QSqlDatabase &db) {
        inTransaction(db, [&db, id] {
            exec(db, u"DELETE FROM playlists WHERE id = ?"_s, {id});
            exec(db, u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {id});
        });
    });
}

// playlist items

QFuture<void> SQLiteDbProvider::addMediaToPlaylists(const Media &media, qint64 playlistId)
{
    return run([media, playlistId](QSqlDatabase &db) { insertPlaylistMedia(db, media, playlistId); });
}

QFuture<void> SQLiteDbProvider::replacePlaylistsMedia(qint64 playlistId, const QList<Media> &list)
{
    return run([playlistId, list](QSqlDatabase &db) {
        inTransaction(db, [&db, playlistId, &list] {
            exec(db, u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
            for (const Media &media : list)
                insertPlaylistMedia(db, media, playlistId);
        });
    });
}

QFuture<bool> SQLiteDbProvider::isMediaAddedToPlaylist(const Media &media, qint64 playlistId)
{
    return run([id = media.id, playlistId](QSqlDatabase &db) {
        return anyRow(
            exec(db, u"SELECT id FROM media_playlists WHERE id = ? AND playlistId = ?"_s, {id, playlistId}));
    });
}

// The playlist items table has no key and no index, so a scan without an order clause
// returns a playlist's rows in the order they were inserted, which is the playlist's order.
QFuture<QList<Media>> SQLiteDbProvider::getAllPlaylistsMedia(qint64 playlistId)
{
    return run([playlistId](QSqlDatabase &db) {
        const auto sql =
            u"SELECT %1 FROM media_playlists WHERE playlistId = ?"_s.arg(Media::playlistscolumns.join(u','));
        return mapRows(rows(exec(db, sql, {playlistId})), &Media::fromMap);
    });
}

QFuture<int> SQLiteDbProvider::getPlaylistsMediaCount(qint64 playlistId)
{
    return run([playlistId](QSqlDatabase &db) {
        QSqlQuery query = exec(db, u"SELECT COUNT(*) FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
        return query.next() ? query.value(0).toInt() : 0;
    });
}

QFuture<QString> SQLiteDbProvider::getPlayListFirstMediaThumbnail(qint64 playlistId)
{
    return run([playlistId](QSqlDatabase &db) -> QString {
        const auto sql =
            u"SELECT %1 FROM media_playlists WHERE playlistId = ?"_s.arg(Media::playlistscolumns.join(u','));
        QSqlQuery query = exec(db, sql, {playlistId});
        if (!query.next())
            return u""_s;
        const QVariant cover = query.value(u"coverPhoto"_s);
        return cover.isNull() ? QString() : cover.toString();
    });
}

void SQLiteDbProvider::removeMediaFromPlaylist(const Media &media, qint64 playlistId)
{
    runUnwaited("removeMediaFromPlaylist", [id = media.id, playlistId](QSqlDatabase &db) {
        exec(db, u"DELETE FROM media_playlists WHERE id = ? AND playlistId = ?"_s, {id, playlistId});
    });
}

void SQLiteDbProvider::deletePlaylistsMedia(qint64 playlistId)
{
    runUnwaited("deletePlaylistsMedia", [playlistId](QSqlDatabase &db) {
        exec(db, u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
    });
}

QFuture<void> SQLiteDbProvider::updateAllPlaylistMedia(const Media &media, const QString &url)
{
    return run([map = media.toMap3(), url](QSqlDatabase &db) {
        QStringList assignments;
        QVariantList values;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            assignments.append(it.key() + u" = ?"_s);
            values.append(it.value());
        }
        values.append(url);
        exec(db, u"UPDATE media_playlists SET %1 WHERE streamUrl = ?"_s.arg(assignments.join(u", ")), values);
    });
}

QFuture<void> SQLiteDbProvider::streamPlaylistMediaAgain(qint64 id, const QString &fileName, const QString &url)
{
    return run([id, fileName, url](QSqlDatabase &db) {
        // Flags are stored as 0 for true and 1 for false.
        exec(db, u"UPDATE media_playlists SET streamUrl = ?, http = 0 WHERE id = ? AND streamUrl = ? AND http = 1"_s,
             {url, id, fileName});
    });
}

QFuture<QList<QVariantMap>> SQLiteDbProvider::getAllMediaPlaylistsFiles()
{
    return run([](QSqlDatabase &db) {
        const auto sql = u"SELECT %1 FROM media_playlists"_s.arg(Media::playlistscolumns.join(u','));
        QList<QVariantMap> out;
        for (const QVariantMap &row : rows(exec(db, sql))) {
            const Media entry = Media::fromMap(row);
            out.append({
                {u"media"_s, entry.id},
                {u"playlistid"_s, entry.playlistId ? QVariant(*entry.playlistId) : QVariant()},
                {u"itmhttp"_s, entry.stream_url_plus_one == u""_s && !entry.stream_url_plus_one.isNull() ? 1 : 0},
                {u"itmlink"_s, *entry.http ? entry.streamUrl : entry.downloadUrl},
                {u"itmlyrics"_s, entry.lyrics},
                {u"itmchord"_s, entry.chord},
            });
        }
        return out;
    });
}

// the signed-in user

QFuture<void> SQLiteDbProvider::insertUser(const Userdata &user)
{
    return run([user](QSqlDatabase &db) {
        exec(db, u"INSERT INTO userdata (email, name) VALUES (?, ?)"_s,
             {user.email.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(user.email),
              user.name.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(user.name)});
    });
}

QFuture<std::optional<Userdata>> SQLiteDbProvider::getUserData()
{
    return run([](QSqlDatabase &db) -> std::optional<Userdata> {
        const auto found = rows(exec(db, u"SELECT %1 FROM userdata"_s.arg(Userdata::columns.join(u','))));
        if (found.isEmpty())
            return std::nullopt;
        return Userdata::fromMap(found.first());
    });
}

QFuture<void> SQLiteDbProvider::deleteUserData()
{
    return run([](QSqlDatabase &db) { exec(db, u"DELETE FROM userdata"_s); });
}
