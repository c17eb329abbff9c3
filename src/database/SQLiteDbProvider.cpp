/*
 * Keeps downloads, bookmarks, playlists with their items and the signed-in user in one SQLite
 * file, and runs each statement in a job on m_worker. Public methods hand a lambda to one of three
 * helpers: read() for questions, run() for changes whose result the caller gets as a future,
 * runUnwaited() for changes whose failure is only logged. The first change opens or makes the
 * file, while a question asked before the file exists is answered by an empty database in memory.
 * The two connections and the checkpoint flag are shared without a lock, so they may be touched
 * only inside jobs, which must run one at a time.
 */
#include "SQLiteDbProvider.h"

#include "DatabaseError.h"
#include "SqlConnection.h"
#include "models/PlaylistFile.h"
#include "utils/BrokenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcDb, "tonvela.db")

namespace {

// Ends in a comma because variantColumnsSql always follows it. Both strings must stay above
// createStatements, as the statics of one file are initialised from top to bottom. A change to
// these columns reaches new files only: a file already marked version 1 never runs the create
// statements again.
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

// Whether the file exists and this process may read it but not write it (the permission
// bits, a read-only file system ...), tried the way SQLite opens it.
bool isReadOnlyFile(const QString &path)
{
    // The probe opens with ExistingOnly so that it cannot make the file itself. A file that can be
    // neither written nor read gives false, so connect() then tries the ordinary open and reports
    // the error from there.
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
    // Opening a connection does not yet read the file, so the count over sqlite_master is what
    // makes SQLite look at the header and the schema and notice a file that is not a database. A
    // new or empty file passes and gives version 0.
    if (query.exec(u"SELECT count(*) FROM sqlite_master"_s) && query.exec(u"PRAGMA user_version"_s) && query.next())
        return query.value(0).toInt();
    const int code = SqlConnection::sqliteCode(query.lastError());
    if (code == SqlConnection::sqliteNotADatabase || code == SqlConnection::sqliteCorrupt)
        return std::nullopt;
    SqlConnection::fail(u"reading the schema"_s, query.lastError());
}

// The rows of a statement that has run; the statement is reset when the handle goes.
QList<QVariantMap> rows(SqlConnection::Statement statement)
{
    QSqlQuery &query = statement.query();
    QList<QVariantMap> out;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        out.append(row);
    }
    // next() returns false at the end of the rows and also on an error, so without this check a
    // result cut short would pass for a complete one.
    if (query.lastError().isValid())
        throw DatabaseError(query.lastError().text());
    return out;
}

// The current row of a statement.
QVariantMap rowOf(const QSqlQuery &query)
{
    // The caller must have moved the statement to a row with next() and must call this before
    // finish(), which gives the row up.
    const QSqlRecord record = query.record();
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), record.value(i));
    return row;
}

bool anyRow(SqlConnection::Statement statement)
{
    // One step is enough, so the remaining rows are never fetched. The statement is held by value
    // and is released on return.
    return statement->next();
}

QString placeholders(qsizetype count)
{
    // A count of 3 gives "?,?,?".
    QStringList marks(count, u"?"_s);
    return marks.join(u',');
}

QString insertSql(const QString &conflict, const QString &table, const QStringList &columns)
{
    // The four texts go in with a single arg() call, which fills the markers in one pass, so a
    // percent sign inside an inserted text is not taken for a marker. Conflict, table and columns
    // become part of the SQL itself and must be names fixed in the code, never user input; values
    // go through the placeholders.
    return u"INSERT OR %1 INTO %2 (%3) VALUES (%4)"_s.arg(conflict, table, columns.join(u','),
                                                         placeholders(columns.size()));
}

// Record is deduced from the fromMap function passed in, so a call needs no template argument. The
// order of the rows is kept.
template<class Record>
QList<Record> mapRows(const QList<QVariantMap> &rows, Record (*fromMap)(const QVariantMap &))
{
    QList<Record> out;
    out.reserve(rows.size());
    for (const QVariantMap &row : rows)
        out.append(fromMap(row));
    return out;
}

// Values are bound by position. The order of mediaColumnFields() must therefore match the columns
// that follow id in Media::bookmarkscolumns, and those that follow id and playlistId in
// Media::playlistscolumns.
QVariantList mediaValues(const Media &media)
{
    return ColumnFields::values(media, Media::mediaColumnFields());
}

// Built on first use, so it does not depend on Media::playlistscolumns being initialised before
// the statics of this file. The table has no unique column, so REPLACE finds no conflict and each
// insert appends a row; code that wants an item once has to delete the old row first, as
// restorePlaylists does.
const QString &insertPlaylistMediaSql()
{
    static const QString sql = insertSql(u"REPLACE"_s, u"media_playlists"_s, Media::playlistscolumns);
    return sql;
}

QVariantList playlistMediaValues(const Media &media, qint64 playlistId)
{
    return QVariantList{media.id, playlistId} + mediaValues(media);
}

} // namespace

// Opens nothing yet. Qt keeps connection names in one registry for the whole process, so the
// random part lets several providers exist side by side.
SQLiteDbProvider::SQLiteDbProvider(const QString &path)
    : m_path(path)
    , m_connectionName(u"tonvela-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_worker(u"tonvela-db"_s)
{
}

SQLiteDbProvider::~SQLiteDbProvider()
{
    // Done on the worker because a Qt SQL connection may be used only in the thread that opened
    // it. The SqlConnection objects go before the names, since removing a name that is still in
    // use makes Qt warn and breaks the queries left on it. A name that was never added is ignored.
    m_worker.run([this] {
        m_connection.reset();
        m_empty.reset();
        QSqlDatabase::removeDatabase(m_connectionName);
        QSqlDatabase::removeDatabase(m_connectionName + u"-empty"_s);
    });
}

QString SQLiteDbProvider::defaultPath()
{
    // AppDataLocation depends on the organisation and application names, so those must be set
    // before this is called.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/databases/"_s
        + QLatin1String(fileName);
}

void SQLiteDbProvider::loadDriver()
{
    // A connection added and removed again: the driver's plugin stays loaded.
    const QString name = u"tonvela-driver"_s;
    QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    // The handle returned by addDatabase was a temporary and is already gone, so the name is not
    // in use when it is removed.
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase SQLiteDbProvider::connect(bool readOnly)
{
    // The name can be registered already, by an earlier attempt that failed or by the file just
    // moved aside in connection(). It is then reused, since adding it again would make Qt drop the
    // old one with a warning. The false keeps Qt from opening it before the path and options below
    // are set.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(m_path);
    // Options count only when set before open(). The timeout is in milliseconds: a statement that
    // meets a lock held elsewhere waits up to five seconds before it fails.
    db.setConnectOptions(readOnly ? u"QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"_s
                                  : u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        throw DatabaseError(u"cannot open %1: %2"_s.arg(m_path, db.lastError().text()));
    return db;
}

// The existence of the file is checked again on each question until m_connection is set, so a file
// that appears later is picked up without a restart.
SqlConnection &SQLiteDbProvider::readConnection()
{
    if (m_connection)
        return *m_connection;
    // A file not made yet holds nothing: until something is stored (or the file appears), the
    // questions are answered by an empty database in memory, so that a first start does not
    // make the file (four files and their syncs on disk) while the interface loads. That one
    // takes no change: a change belongs to the file. Where the file could not be made, the
    // questions fail as the changes would.
    if (QFileInfo::exists(m_path))
        return connection(); // which lets the stand-in go
    if (!m_empty) {
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
            throw DatabaseError(u"cannot create the folder of %1"_s.arg(m_path));
        const QString name = m_connectionName + u"-empty"_s;
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(u":memory:"_s);
        if (!db.open())
            throw DatabaseError(u"cannot open an empty database: %1"_s.arg(db.lastError().text()));
        auto empty = std::make_unique<SqlConnection>(db);
        for (const QString &statement : createStatements)
            empty->exec(statement);
        // Must come after the create statements, which it would refuse. A change sent here by
        // mistake then fails instead of being lost with the memory database.
        empty->exec(u"PRAGMA query_only = ON"_s);
        // Set only once the tables are there, so a failure above leaves m_empty null and the next
        // question starts over.
        m_empty = std::move(empty);
    }
    return *m_empty;
}

// Opens the file on the first call and returns the same connection afterwards. m_connection is
// assigned only at the very end of each path, so when a step throws, the next job tries the whole
// opening again.
SqlConnection &SQLiteDbProvider::connection()
{
    if (m_connection)
        return *m_connection;
    m_empty.reset();

    // SQLite makes a missing file but not a missing folder. mkpath also succeeds when the folder
    // is already there.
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
        // The connection is closed by now, so that SQLite no longer holds the file while it is
        // renamed.
        QString aside;
        const bool moved = BrokenFile::moveAside(m_path, &aside, {u"-wal"_s, u"-shm"_s, u"-journal"_s});
        qCWarning(lcDb).noquote() << "database file" << m_path << "is not a database;"
                                  << (moved ? u"moved to %1, starting a new one"_s.arg(aside)
                                            : u"could not move it to %1"_s.arg(aside));
        if (!moved)
            throw DatabaseError(u"%1 is not a database and could not be moved aside"_s.arg(m_path));
        // Nothing is left at the path, so this open makes a new file, whose version reads 0 and
        // which gets its tables further down.
        db = connect(false);
        version = schemaVersion(db);
        if (!version)
            throw DatabaseError(u"cannot make a new database at %1"_s.arg(m_path));
        // The damaged file may have been a read-only one, but its replacement is writable. If the
        // flag stayed true, version 0 would end in the "holds no tables" error below instead of
        // creating them.
        readOnly = false;
    }

    if (readOnly) {
        if (*version == 0)
            throw DatabaseError(u"%1 is read-only and holds no tables"_s.arg(m_path));
        qCWarning(lcDb) << "database file" << m_path << "is read-only: it is read, nothing is stored";
        m_connection = std::make_unique<SqlConnection>(db);
        return *m_connection;
    }
    auto connection = std::make_unique<SqlConnection>(db);
    // The journal mode cannot be changed inside a transaction, so this stands before the one that
    // creates the tables.
    connection->exec(u"PRAGMA journal_mode=WAL"_s);
    // A commit is in the log once it returns, and the file stays whole whatever happens; only a
    // power cut before the next checkpoint can take the last commits back. The log is copied
    // into the file by a job of its own once it is long (checkpointIfLogIsLong), not inside
    // the write a caller waits on. The page cache holds a whole rewrite of a long playlist.
    connection->exec(u"PRAGMA synchronous = NORMAL"_s);
    // A negative size is counted in KiB instead of pages: 32768 KiB are 32 MiB.
    connection->exec(u"PRAGMA cache_size = -32768"_s);

    // A file whose schema version is still 0 is new: create the tables and mark it version 1,
    // all in one transaction so that a crash cannot leave half a schema behind.
    if (*version == 0) {
        // user_version lives in the database header and is rolled back together with the tables.
        // Were tables committed while the version stayed 0, the next opening would run CREATE
        // TABLE again and fail on the first one that exists.
        connection->inTransaction([&connection] {
            for (const QString &statement : createStatements)
                connection->exec(statement);
            connection->exec(u"PRAGMA user_version = 1"_s);
        });
        qCDebug(lcDb) << "created" << m_path;
    }
    m_connection = std::move(connection);
    return *m_connection;
}

// A job must return plain values such as lists or maps, not a statement, because statements belong
// to the worker's connection. The return type of read() and run() is deduced, so both must stay
// above the methods that call them.
template<class Job>
auto SQLiteDbProvider::read(Job job)
{
    return m_worker.run([this, job = std::move(job)] { return job(readConnection()); });
}

// Unlike read(), this goes straight to connection() and so makes the file when there is none. The
// guard runs after the job has produced its result, and also when the job throws.
template<class Job>
auto SQLiteDbProvider::run(Job job)
{
    return m_worker.run([this, job = std::move(job)] {
        SqlConnection &db = connection();
        const auto checkpoint = qScopeGuard([this, &db] { checkpointIfLogIsLong(db); });
        return job(db);
    });
}

// The caller gets no future, so an exception would reach nobody; it is caught here and logged
// under the name in what. Only that pointer is captured, so it must outlive the job, which the
// string literals passed here do.
void SQLiteDbProvider::runUnwaited(const char *what, std::function<void(SqlConnection &)> job)
{
    m_worker.run([this, what, job = std::move(job)] {
        try {
            SqlConnection &db = connection();
            const auto checkpoint = qScopeGuard([this, &db] { checkpointIfLogIsLong(db); });
            job(db);
        } catch (const std::exception &error) {
            qCWarning(lcDb) << what << "failed:" << error.what();
        }
    });
}

void SQLiteDbProvider::checkpointIfLogIsLong(SqlConnection &db)
{
    // The flag lets at most one checkpoint wait at a time, however many writes find the log long
    // in the meantime.
    if (!db.logIsLong() || m_checkpointQueued)
        return;
    m_checkpointQueued = true;
    m_worker.run([this] {
        // Cleared before the work, so a failed checkpoint does not block later ones: the next
        // write that finds the log long queues another.
        m_checkpointQueued = false;
        if (!m_connection)
            return; // closed meanwhile, which copied the log
        try {
            m_connection->checkpoint();
        } catch (const std::exception &error) {
            qCWarning(lcDb) << "checkpoint failed:" << error.what();
        }
    });
}

QFuture<void> SQLiteDbProvider::open()
{
    return run([](SqlConnection &) {});
}

// downloads

QFuture<void> SQLiteDbProvider::addNewDownloadItem(const Downloads &download)
{
    return run([download](SqlConnection &db) {
        // IGNORE keeps the stored row when the id is already there: adding the same download again
        // changes nothing and raises no error.
        static const QString sql = insertSql(u"IGNORE"_s, u"downloads"_s, Downloads::downloadscolumns);
        db.exec(sql, ColumnFields::values(download, Downloads::columnFields()));
    });
}

QFuture<QList<Downloads>> SQLiteDbProvider::getAllDownloads()
{
    return read([](SqlConnection &db) {
        const auto sql = u"SELECT %1 FROM downloads ORDER BY timeStamp DESC"_s.arg(
            Downloads::downloadscolumns.join(u','));
        return mapRows(rows(db.exec(sql)), &Downloads::fromMap);
    });
}

QFuture<bool> SQLiteDbProvider::isMediainDownloads(const Downloads &download)
{
    return read([id = download.id](SqlConnection &db) {
        return anyRow(db.exec(u"SELECT id FROM downloads WHERE id = ?"_s, {id}));
    });
}

QFuture<std::optional<Media>> SQLiteDbProvider::getDownloadedmedia(const Media &media)
{
    // Only the id is captured, which spares copying the whole item into the job. As id is the
    // primary key, at most one row can match.
    return read([id = media.id](SqlConnection &db) -> std::optional<Media> {
        const auto sql = u"SELECT %1 FROM downloads WHERE id = ?"_s.arg(Downloads::downloadscolumns.join(u','));
        const auto found = rows(db.exec(sql, {id}));
        if (found.isEmpty())
            return std::nullopt;
        return Media::fromMap(found.first());
    });
}

// Removes the database row only; no file on disk is touched here. An id that is not stored is no
// error.
void SQLiteDbProvider::deleteDownloadMedia(qint64 id)
{
    runUnwaited("deleteDownloadMedia",
                [id](SqlConnection &db) { db.exec(u"DELETE FROM downloads WHERE id = ?"_s, {id}); });
}

// bookmarks

QFuture<void> SQLiteDbProvider::bookmarkMedia(const Media &media)
{
    return run([media](SqlConnection &db) {
        // The id is the primary key, so bookmarking an item again overwrites its stored fields
        // with the current ones.
        static const QString sql = insertSql(u"REPLACE"_s, u"bookmarks"_s, Media::bookmarkscolumns);
        db.exec(sql, QVariantList{media.id} + mediaValues(media));
    });
}

QFuture<bool> SQLiteDbProvider::isMediaBookmarked(const Media &media)
{
    return read([id = media.id](SqlConnection &db) {
        return anyRow(db.exec(u"SELECT id FROM bookmarks WHERE id = ?"_s, {id}));
    });
}

QFuture<QList<Media>> SQLiteDbProvider::getAllMediaBookmarks()
{
    return read([](SqlConnection &db) {
        const auto sql = u"SELECT %1 FROM bookmarks"_s.arg(Media::bookmarkscolumns.join(u','));
        return mapRows(rows(db.exec(sql)), &Media::fromMap);
    });
}

void SQLiteDbProvider::deleteBookmarkedMedia(qint64 id)
{
    runUnwaited("deleteBookmarkedMedia",
                [id](SqlConnection &db) { db.exec(u"DELETE FROM bookmarks WHERE id = ?"_s, {id}); });
}

// playlists

QFuture<qint64> SQLiteDbProvider::newPlaylist(const QString &title, const QString &type)
{
    // The statement lives until the end of the whole expression, so the id is read before it is
    // released. The column is AUTOINCREMENT, so the id of a deleted playlist is not handed out
    // again.
    return run([title, type](SqlConnection &db) {
        return db.exec(u"INSERT OR REPLACE INTO playlists (title, type) VALUES (?, ?)"_s, {title, type})
            ->lastInsertId()
            .toLongLong();
    });
}

QFuture<void> SQLiteDbProvider::newPlaylistwithID(qint64 id, const QString &title, const QString &type)
{
    // An existing playlist with this id gets the new title and type. Its items stay, as they are
    // tied to it only by the playlistId value.
    return run([id, title, type](SqlConnection &db) {
        db.exec(u"INSERT OR REPLACE INTO playlists (id, title, type) VALUES (?, ?, ?)"_s, {id, title, type});
    });
}

QFuture<bool> SQLiteDbProvider::isPlaylistExist(qint64 id)
{
    return read([id](SqlConnection &db) {
        return anyRow(db.exec(u"SELECT id FROM playlists WHERE id = ?"_s, {id}));
    });
}

QFuture<QList<Playlists>> SQLiteDbProvider::getAllPlaylists()
{
    return read([](SqlConnection &db) {
        const auto sql = u"SELECT %1 FROM playlists"_s.arg(Playlists::columns.join(u','));
        return mapRows(rows(db.exec(sql)), &Playlists::fromMap);
    });
}

QFuture<QList<QVariantMap>> SQLiteDbProvider::getAllPlaylistsMap()
{
    return read([](SqlConnection &db) {
        const auto sql = u"SELECT %1 FROM playlists"_s.arg(Playlists::columns.join(u','));
        QList<QVariantMap> out;
        for (const QVariantMap &row : rows(db.exec(sql))) {
            const Playlists playlist = Playlists::fromMap(row);
            out.append({{u"playlistid"_s, playlist.id}, {u"type"_s, playlist.type}, {u"name"_s, playlist.title}});
        }
        return out;
    });
}

// Leaves the playlist's rows in media_playlists; deletePlaylistWithMedia removes both.
void SQLiteDbProvider::deletePlaylist(qint64 id)
{
    runUnwaited("deletePlaylist",
                [id](SqlConnection &db) { db.exec(u"DELETE FROM playlists WHERE id = ?"_s, {id}); });
}

QFuture<void> SQLiteDbProvider::deletePlaylistWithMedia(qint64 id)
{
    return run([id](SqlConnection &db) {
        // One transaction, so a failure between the two statements cannot leave items behind
        // without their playlist.
        db.inTransaction([&db, id] {
            db.exec(u"DELETE FROM playlists WHERE id = ?"_s, {id});
            db.exec(u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {id});
        });
    });
}

// playlist items

QFuture<void> SQLiteDbProvider::addMediaToPlaylists(const Media &media, qint64 playlistId)
{
    return run([media, playlistId](SqlConnection &db) {
        db.exec(insertPlaylistMediaSql(), playlistMediaValues(media, playlistId));
    });
}

QFuture<void> SQLiteDbProvider::replacePlaylistsMedia(qint64 playlistId, const QList<Media> &list)
{
    return run([playlistId, list](SqlConnection &db) {
        // A failed insert rolls the delete back too, so the old list survives. The rows go in in
        // list order, which is the order getAllPlaylistsMedia reads them in, and the insert is
        // prepared once for the whole list.
        db.inTransaction([&db, playlistId, &list] {
            db.exec(u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
            auto insert = db.prepared(insertPlaylistMediaSql());
            for (const Media &media : list)
                insert.write(playlistMediaValues(media, playlistId));
        });
    });
}

QFuture<bool> SQLiteDbProvider::isMediaAddedToPlaylist(const Media &media, qint64 playlistId)
{
    return read([id = media.id, playlistId](SqlConnection &db) {
        return anyRow(
            db.exec(u"SELECT id FROM media_playlists WHERE id = ? AND playlistId = ?"_s, {id, playlistId}));
    });
}

// The playlist items table has no key and no index, so a scan without an order clause
// returns a playlist's rows in the order they were inserted, which is the playlist's order.
QFuture<QList<Media>> SQLiteDbProvider::getAllPlaylistsMedia(qint64 playlistId)
{
    return read([playlistId](SqlConnection &db) {
        const auto sql =
            u"SELECT %1 FROM media_playlists WHERE playlistId = ?"_s.arg(Media::playlistscolumns.join(u','));
        return mapRows(rows(db.exec(sql, {playlistId})), &Media::fromMap);
    });
}

QFuture<int> SQLiteDbProvider::getPlaylistsMediaCount(qint64 playlistId)
{
    return read([playlistId](SqlConnection &db) {
        // Counts rows, so an item that was added twice counts twice.
        auto query = db.exec(u"SELECT COUNT(*) FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
        return query->next() ? query->value(0).toInt() : 0;
    });
}

QFuture<QString> SQLiteDbProvider::getPlayListFirstMediaThumbnail(qint64 playlistId)
{
    return read([playlistId](SqlConnection &db) -> QString {
        const auto sql =
            u"SELECT %1 FROM media_playlists WHERE playlistId = ?"_s.arg(Media::playlistscolumns.join(u','));
        auto query = db.exec(sql, {playlistId});
        // A playlist without items gives an empty string, while a first item without a cover gives
        // a null one, so a caller can tell the two apart. Only the first row, the one inserted
        // earliest, is fetched.
        if (!query->next())
            return u""_s;
        const QVariant cover = query->value(u"coverPhoto"_s);
        return cover.isNull() ? QString() : cover.toString();
    });
}

void SQLiteDbProvider::removeMediaFromPlaylist(const Media &media, qint64 playlistId)
{
    // Deletes each row of the item in this playlist, repeated ones included.
    runUnwaited("removeMediaFromPlaylist", [id = media.id, playlistId](SqlConnection &db) {
        db.exec(u"DELETE FROM media_playlists WHERE id = ? AND playlistId = ?"_s, {id, playlistId});
    });
}

void SQLiteDbProvider::deletePlaylistsMedia(qint64 playlistId)
{
    runUnwaited("deletePlaylistsMedia", [playlistId](SqlConnection &db) {
        db.exec(u"DELETE FROM media_playlists WHERE playlistId = ?"_s, {playlistId});
    });
}

QFuture<void> SQLiteDbProvider::updateAllPlaylistMedia(const Media &media, const QString &url)
{
    // The map is taken from the item at the call, not when the job runs. Its keys go into the SQL
    // as column names, so they must be columns of media_playlists, and an empty map would give a
    // statement SQLite rejects.
    return run([map = media.toMap3(), url](SqlConnection &db) {
        QStringList assignments;
        QVariantList values;
        // Names and values are collected in the same pass so that their positions agree, and url
        // comes last for the WHERE. With the keys duration and title this gives "SET duration = ?,
        // title = ? WHERE streamUrl = ?" and three values.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            assignments.append(it.key() + u" = ?"_s);
            values.append(it.value());
        }
        values.append(url);
        db.exec(u"UPDATE media_playlists SET %1 WHERE streamUrl = ?"_s.arg(assignments.join(u", ")), values);
    });
}

// Turns a playlist item that plays from fileName back into one that streams from url. Rows that
// stream already, or that point to another file, do not match, so a repeated call changes nothing.
QFuture<void> SQLiteDbProvider::streamPlaylistMediaAgain(qint64 id, const QString &fileName, const QString &url)
{
    return run([id, fileName, url](SqlConnection &db) {
        // Flags are stored as 0 for true and 1 for false.
        db.exec(u"UPDATE media_playlists SET streamUrl = ?, http = 0 WHERE id = ? AND streamUrl = ? AND http = 1"_s,
             {url, id, fileName});
    });
}

QFuture<QList<QVariantMap>> SQLiteDbProvider::getAllMediaPlaylistsFiles()
{
    return read([](SqlConnection &db) {
        const auto sql = u"SELECT %1 FROM media_playlists"_s.arg(Media::playlistscolumns.join(u','));
        QList<QVariantMap> out;
        for (const QVariantMap &row : rows(db.exec(sql))) {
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

// Merges a saved set into what is stored: playlists whose id exists keep their title and type, and
// items not named in entries stay. All of it is one transaction, so a failure leaves the playlists
// as they were.
QFuture<void> SQLiteDbProvider::restorePlaylists(const QList<Playlists> &playlists, const QList<Media> &entries)
{
    return run([playlists, entries](SqlConnection &db) {
        db.inTransaction([&] {
            auto create = db.prepared(u"INSERT OR IGNORE INTO playlists (id, title, type) VALUES (?, ?, ?)"_s);
            for (const Playlists &playlist : playlists)
                create.write({playlist.id, playlist.title, playlist.type});
            auto remove = db.prepared(u"DELETE FROM media_playlists WHERE id = ? AND playlistId = ?"_s);
            auto downloaded = db.prepared(
                u"SELECT %1 FROM downloads WHERE id = ?"_s.arg(Downloads::downloadscolumns.join(u',')));
            auto insert = db.prepared(insertPlaylistMediaSql());
            for (const Media &entry : entries) {
                const qint64 playlistId = entry.playlistId.value_or(0);
                // Deleting first keeps an item from appearing twice, and moves it to the end of
                // its playlist. Restoring 1, 2, 3 over a stored 1, 2, 3 passes through 2, 3, 1 and
                // 3, 1, 2 and ends as 1, 2, 3 again.
                remove.write({entry.id, playlistId});
                downloaded.exec({entry.id});
                // When the item is among the downloads, the downloaded row is stored in place of
                // the given entry. It has to be copied out before finish() resets the statement
                // for the next round.
                const std::optional<Media> local =
                    downloaded->next() ? std::optional(Media::fromMap(rowOf(downloaded.query()))) : std::nullopt;
                downloaded->finish();
                insert.write(playlistMediaValues(local.value_or(entry), playlistId));
            }
        });
    });
}

// Always makes a new playlist, unlike restorePlaylists, and returns it with the title and id it
// was stored under. Nothing is deleted first, so an item listed twice in entries is stored twice.
QFuture<Playlists> SQLiteDbProvider::importPlaylist(const Playlists &playlist, const QList<Media> &entries)
{
    return run([playlist, entries](SqlConnection &db) {
        Playlists stored = playlist;
        db.inTransaction([&] {
            // The titles are read in the same transaction as the insert, so the free name is
            // chosen from the titles it will stand beside.
            QStringList taken;
            for (const QVariantMap &row : rows(db.exec(u"SELECT title FROM playlists"_s)))
                taken.append(row.value(u"title"_s).toString());
            stored.title = PlaylistFile::freeName(playlist.title, taken);
            stored.id = db.exec(u"INSERT INTO playlists (title, type) VALUES (?, ?)"_s, {stored.title, stored.type})
                            ->lastInsertId()
                            .toLongLong();
            auto downloaded = db.prepared(u"SELECT %1 FROM downloads WHERE id = ? AND downloadUrl = ?"_s.arg(
                Downloads::downloadscolumns.join(u',')));
            auto insert = db.prepared(insertPlaylistMediaSql());
            for (const Media &entry : entries) {
                // The id alone is not enough here: a download is used only when its downloadUrl is
                // also the entry's streamUrl.
                downloaded.exec({entry.id, entry.streamUrl});
                const std::optional<Media> local =
                    downloaded->next() ? std::optional(Media::fromMap(rowOf(downloaded.query()))) : std::nullopt;
                downloaded->finish();
                insert.write(playlistMediaValues(local.value_or(entry), stored.id));
            }
        });
        return stored;
    });
}

// the signed-in user

QFuture<void> SQLiteDbProvider::insertUser(const Userdata &user)
{
    // Adds a row without removing an earlier one, and getUserData returns the first it finds, so
    // deleteUserData has to run before another user is stored. A null string is bound as a null
    // variant and stored as NULL, which keeps it distinct from an empty one.
    return run([user](SqlConnection &db) {
        db.exec(u"INSERT INTO userdata (email, name) VALUES (?, ?)"_s,
             {user.email.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(user.email),
              user.name.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(user.name)});
    });
}

QFuture<std::optional<Userdata>> SQLiteDbProvider::getUserData()
{
    return read([](SqlConnection &db) -> std::optional<Userdata> {
        const auto found = rows(db.exec(u"SELECT %1 FROM userdata"_s.arg(Userdata::columns.join(u','))));
        if (found.isEmpty())
            return std::nullopt;
        return Userdata::fromMap(found.first());
    });
}

QFuture<void> SQLiteDbProvider::deleteUserData()
{
    return run([](SqlConnection &db) { db.exec(u"DELETE FROM userdata"_s); });
}
