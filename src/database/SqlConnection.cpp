/*
 * Lends out the prepared statements of one open SQLite database and turns failures into
 * exceptions. prepared() takes the cache node for an SQL text out of the map, or prepares a new
 * one, and the Statement holding that node puts it back when destroyed, so a Statement must not
 * outlive its SqlConnection. Values are bound through Qt by exec() or directly through SQLite's C
 * interface by write(), and errors of both end in fail().
 */
#include "SqlConnection.h"

#include "DatabaseError.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

SqlConnection::Statement::Statement(SqlConnection &connection, Cache::node_type node)
    : m_connection(connection)
    , m_node(std::move(node))
{
}

SqlConnection::Statement::~Statement()
{
    if (!m_node)
        return; // moved from
    m_node.mapped().finish();
    m_connection.m_statements.insert(std::move(m_node)); // dropped when the same text came back first
}

QSqlQuery &SqlConnection::Statement::exec(const QVariantList &values)
{
    QSqlQuery &statement = query();
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bindValue(int(i), values[i]);
    if (!statement.exec())
        fail(statement.lastQuery(), statement.lastError());
    return statement;
}

void SqlConnection::Statement::write(const QVariantList &values)
{
    // The variant holds the statement pointer itself, so constData() is the address of an
    // sqlite3_stmt*. A handle of another type goes through exec() instead.
    const QVariant handle = query().result()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) {
        exec(values);
        return;
    }
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    // SQLite refuses to bind to a statement that was stepped and not reset.
    sqlite3_reset(statement);
    QList<QByteArray> texts; // alive until the step
    texts.reserve(values.size());
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant &value = values[i];
        if (value.isNull())
            sqlite3_bind_null(statement, i + 1);
        else if (value.typeId() == QMetaType::QString) {
            // SQLITE_STATIC means SQLite keeps this pointer without copying, so the bytes must
            // stay in `texts`. Its parameters count from 1, those of bindValue() from 0.
            texts.append(value.toString().toUtf8());
            sqlite3_bind_text(statement, i + 1, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
        } else
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
    }
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    // The bound pointers die with `texts`, so none may stay in a statement that returns to the
    // cache.
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(statement);
        fail(QString::fromUtf8(sqlite3_sql(statement)),
             QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                       QString::number(sqlite3_extended_errcode(db))));
    }
}

SqlConnection::SqlConnection(QSqlDatabase db)
    : m_db(std::move(db))
{
    // Replaces SQLite's automatic checkpoint, which would run inside the commit.
    const QVariant handle = m_db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
        // The hook runs after a commit in WAL mode. Any result but SQLITE_OK would surface as an
        // error of that commit.
        sqlite3_wal_hook(
            sqlite,
            [](void *self, sqlite3 *, const char *, int pages) {
                static_cast<SqlConnection *>(self)->m_logPages = pages;
                return SQLITE_OK;
            },
            this);
    }
}

SqlConnection::~SqlConnection()
{
    m_statements.clear();
    m_db.close();
}

SqlConnection::Statement SqlConnection::prepared(const QString &sql)
{
    Cache::node_type node = m_statements.extract(sql);
    if (node)
        return Statement(*this, std::move(node));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(sql, query.lastError());
    // The extract above found no such text, so this insert succeeds; taking the entry out again is
    // what yields a node.
    return Statement(*this, m_statements.extract(m_statements.try_emplace(sql, std::move(query)).first));
}

SqlConnection::Statement SqlConnection::exec(const QString &sql, const QVariantList &values)
{
    Statement statement = prepared(sql);
    statement.exec(values);
    return statement;
}

void SqlConnection::checkpoint()
{
    exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
    // Also when a reader held pages back: the next commit's hook sets the true count again.
    m_logPages = 0;
}

int SqlConnection::sqliteCode(const QSqlError &error)
{
    // For example 2067 (a unique constraint) is 0x813, which gives 19, the general constraint
    // code.
    return error.nativeErrorCode().toInt() & 0xff; // an extended code's low byte is its primary one
}

void SqlConnection::fail(const QString &sql, const QSqlError &error)
{
    if (sqliteCode(error) == sqliteReadOnly)
        throw DatabaseError(u"%1: the database file is read-only, nothing was stored"_s.arg(sql.left(60)));
    throw DatabaseError(u"%1: %2"_s.arg(sql.left(60), error.text()));
}
