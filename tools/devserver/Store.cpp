/*
 * Runs SQL on an SQLite file through Qt. The public calls take the lock, then pass their text and
 * parameters to run(), which prepares, binds and executes them on the calling thread's own
 * connection. run() and connection() take no lock themselves, so their callers must hold it.
 * createSchema() has to come before statements that use the tables.
 */
#include "Store.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// One statement per entry, because the SQLite driver prepares a single statement at a time. Order
// matters: an index must follow its table. IF NOT EXISTS leaves an existing table as it is, so a
// column added here does not reach older database files. No foreign keys are declared, so deleting
// a comment leaves its replies in place.
const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "thumbnail TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS subcategories (id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL, "
    "name TEXT NOT NULL, position INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS media (id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL, "
    "sub_id INTEGER NOT NULL, title TEXT NOT NULL, description TEXT, type TEXT NOT NULL, video_type TEXT, "
    "cover_photo TEXT, download_url TEXT, stream TEXT, "
    "source1 TEXT, source2 TEXT, source3 TEXT, source4 TEXT, source5 TEXT, source6 TEXT, source7 TEXT, "
    "chord TEXT, chord1 TEXT, chord2 TEXT, chord3 TEXT, chord4 TEXT, chord5 TEXT, chord6 TEXT, chord7 TEXT, "
    "lyricsnochords TEXT, duration INTEGER NOT NULL, can_download INTEGER NOT NULL, "
    "views INTEGER NOT NULL DEFAULT 0, seed_likes INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL, "
    "slider INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS livestreams (id INTEGER PRIMARY KEY, title TEXT, cover_photo TEXT, "
    "source TEXT, type TEXT, description TEXT)",
    "CREATE TABLE IF NOT EXISTS users (email TEXT PRIMARY KEY, name TEXT, password_hash TEXT, "
    "provider TEXT, created INTEGER NOT NULL)",
    // Sign-in tokens, kept only as their SHA-256 digests.
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, email TEXT NOT NULL, "
    "created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS likes (media_id INTEGER NOT NULL, email TEXT NOT NULL, "
    "PRIMARY KEY (media_id, email))",
    "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY AUTOINCREMENT, media_id INTEGER NOT NULL, "
    "email TEXT NOT NULL, name TEXT, content TEXT NOT NULL, date INTEGER NOT NULL, edited INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS comments_by_media ON comments (media_id, id)",
    "CREATE TABLE IF NOT EXISTS replies (id INTEGER PRIMARY KEY AUTOINCREMENT, comment_id INTEGER NOT NULL, "
    "email TEXT NOT NULL, name TEXT, content TEXT NOT NULL, date INTEGER NOT NULL, edited INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS replies_by_comment ON replies (comment_id, id)",
    "CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY AUTOINCREMENT, target_id INTEGER NOT NULL, "
    "type TEXT NOT NULL, reason TEXT, email TEXT, date INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS backups (email TEXT NOT NULL, type TEXT NOT NULL, playlists TEXT NOT NULL, "
    "playlistmedia TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY (email, type))",
};

} // namespace

// Opens nothing: a bad path shows up as an exception from a thread's first statement.
Store::Store(QString path)
    : m_path(std::move(path))
{
}

QSqlDatabase Store::connection()
{
    // Qt allows a connection to be used only in the thread that created it, hence a name built
    // from the thread id.
    const QString name = u"devserver-%1"_s.arg(quintptr(QThread::currentThreadId()));
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(m_path);
    // Must be set before open() to take effect. A statement that meets another connection's lock
    // on the file retries for up to 5 seconds before failing.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        throw std::runtime_error("cannot open " + m_path.toStdString() + ": " + db.lastError().text().toStdString());
    QSqlQuery(u"PRAGMA journal_mode=WAL"_s, db);
    QSqlQuery(u"PRAGMA synchronous=NORMAL"_s, db);
    return db;
}

QSqlQuery Store::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw std::runtime_error(("SQL error: " + query.lastError().text() + " in " + sql).toStdString());
    // Values bind by position: the first parameter fills the first "?", and so on.
    for (const QVariant &param : params)
        query.addBindValue(param);
    if (!query.exec())
        throw std::runtime_error(("SQL error: " + query.lastError().text() + " in " + sql).toStdString());
    return query;
}

void Store::createSchema()
{
    // transaction() already holds the lock, so run() is called directly; this way the revision
    // does not move.
    transaction([this] {
        for (const char *statement : schema)
            run(QString::fromLatin1(statement), {});
    });
}

QList<QVariantMap> Store::select(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    QSqlQuery query = run(sql, params);
    QList<QVariantMap> rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        // Keyed by column name: if two columns of a join share a name, the later one replaces the
        // earlier, so give them aliases.
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
    }
    return rows;
}

QVariant Store::value(const QString &sql, const QVariantList &params)
{
    // Declared before the query, so the lock is released only after the query is destroyed.
    std::lock_guard lock(m_mutex);
    QSqlQuery query = run(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

int Store::exec(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    const QSqlQuery done = run(sql, params);
    // Reached only when run() did not throw; an UPDATE that matches no row returns 0 yet still
    // raises the revision.
    ++m_revision;
    return done.numRowsAffected();
}

qint64 Store::insert(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    const QSqlQuery done = run(sql, params);
    ++m_revision;
    // SQLite's last row id on this connection; an INSERT OR IGNORE that adds nothing leaves an
    // earlier insert's id here.
    return done.lastInsertId().toLongLong();
}

QString Store::meta(const QString &key)
{
    // A missing key gives an invalid QVariant, hence an empty string, the same as a stored empty
    // value.
    return value(u"SELECT value FROM meta WHERE key = ?"_s, {key}).toString();
}

void Store::setMeta(const QString &key, const QString &value)
{
    // The primary key on `key` makes this overwrite an existing entry; going through exec(), it
    // also raises the revision.
    exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"_s, {key, value});
}
