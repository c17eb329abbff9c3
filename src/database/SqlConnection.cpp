#include "SqlConnection.h"

#include "DatabaseError.h"


using namespace Qt::Literals::StringLiterals;

SqlConnection::Statement::Statement(Cache &cache, Cache::node_type node)
    : m_cache(cache)
    , m_node(std::move(node))
{
}

SqlConnection::Statement::~Statement()
{
    if (!m_node)
        return; // moved from
    m_node.mapped().finish();
    m_cache.insert(std::move(m_node)); // dropped when the same text came back first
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

SqlConnection::SqlConnection(QSqlDatabase db)
    : m_db(std::move(db))
{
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
        return Statement(m_statements, std::move(node));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(sql, query.lastError());
    return Statement(m_statements, m_statements.extract(m_statements.try_emplace(sql, std::move(query)).first));
}

SqlConnection::Statement SqlConnection::exec(const QString &sql, const QVariantList &values)
{
    Statement statement = prepared(sql);
    statement.exec(values);
    return statement;
}

int SqlConnection::sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff; // an extended code's low byte is its primary one
}

void SqlConnection::fail(const QString &sql, const QSqlError &error)
{
    if (sqliteCode(error) == sqliteReadOnly)
        throw DatabaseError(u"%1: the database file is read-only, nothing was stored"_s.arg(sql.left(60)));
    throw DatabaseError(u"%1: %2"_s.arg(sql.left(60), error.text()));
}
