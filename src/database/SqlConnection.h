#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <unordered_map>

// The open database file and its prepared statements, one per SQL text, kept for the life of
// the connection. Used on the database thread only.
class SqlConnection
{
    using Cache = std::unordered_map<QString, QSqlQuery>;

public:
    // A prepared statement lent out of the cache for one use. When the handle goes, the
    // statement is reset (no rows held, so no read transaction stays open) and goes back; a
    // text asked for again while lent out gets a statement of its own, so uses never clash.
    class Statement
    {
    public:
        Statement(Statement &&) = default;
        Statement &operator=(Statement &&) = delete;
        ~Statement();

        QSqlQuery &query() { return m_node.mapped(); }
        QSqlQuery *operator->() { return &query(); }
        // Runs the statement again with `values` bound in order; throws DatabaseError.
        QSqlQuery &exec(const QVariantList &values);
        // The same for a statement that returns no rows and binds texts and integers only, with
        // the texts handed to SQLite as UTF-8:
        // Qt's driver hands them over as UTF-16, which SQLite converts again, at a cost that
        // shows in a write of many rows.
        void write(const QVariantList &values);

    private:
        friend class SqlConnection;
        Statement(SqlConnection &connection, Cache::node_type node);

        SqlConnection &m_connection;
        Cache::node_type m_node;
    };

    explicit SqlConnection(QSqlDatabase db);
    ~SqlConnection(); // drops the statements, then closes the file
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    QSqlDatabase &database() { return m_db; }

    // The statement for `sql`, prepared once per connection.
    Statement prepared(const QString &sql);
    // Runs `sql` with `values` bound in order; throws DatabaseError.
    Statement exec(const QString &sql, const QVariantList &values = {});

    // Runs `job` in one transaction: everything it wrote is kept, or nothing when it throws.
    template<class Job>
    void inTransaction(Job job)
    {
        if (!m_db.transaction())
            fail(QStringLiteral("BEGIN"), m_db.lastError());
        try {
            job();
        } catch (...) {
            m_db.rollback();
            throw;
        }
        if (!m_db.commit()) {
            const QSqlError error = m_db.lastError();
            m_db.rollback();
            fail(QStringLiteral("COMMIT"), error);
        }
    }

    // Whether the log holds as many pages as SQLite's automatic checkpoint waits for. That
    // checkpoint is off here: the owner runs checkpoint() when it suits, outside the commit.
    bool logIsLong() const { return m_logPages >= autoCheckpointPages; }
    void checkpoint(); // passive: what a reader elsewhere still looks at is left for the next one

    // SQLite's primary result code of a failure.
    static int sqliteCode(const QSqlError &error);
    // Throws the DatabaseError for `error` met running `sql`.
    [[noreturn]] static void fail(const QString &sql, const QSqlError &error);

    static constexpr int sqliteReadOnly = 8;
    static constexpr int sqliteCorrupt = 11;
    static constexpr int sqliteNotADatabase = 26;

private:
    QSqlDatabase m_db;
    Cache m_statements;
    int m_logPages = 0; // in the log after the last commit
    static constexpr int autoCheckpointPages = 1000; // SQLite's default
};
