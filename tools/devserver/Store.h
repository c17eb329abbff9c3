#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <mutex>
#include <type_traits>

// The service's state in one SQLite file: catalogue, users, likes, views, comments, replies,
// reports and backups. Requests are served on several threads; each thread gets its own
// connection and statements run one at a time under one lock (the load of a demo is small,
// and every multi-statement change is then atomic). Failures raise std::runtime_error.
class Store
{
public:
    explicit Store(QString path);

    // Creates the tables that do not exist yet.
    void createSchema();

    QList<QVariantMap> select(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant value(const QString &sql, const QVariantList &params = {});
    // Returns the number of rows changed.
    int exec(const QString &sql, const QVariantList &params = {});
    qint64 insert(const QString &sql, const QVariantList &params = {});

    // Runs `work` inside one transaction, holding the lock throughout; rolls back if it throws.
    template<class Work>
    auto transaction(Work work)
    {
        std::lock_guard lock(m_mutex);
        QSqlDatabase db = connection();
        db.transaction();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                db.commit();
            } else {
                auto result = work();
                db.commit();
                return result;
            }
        } catch (...) {
            db.rollback();
            throw;
        }
    }

    // Goes up with every change made through exec() or insert(): an answer worked out at one
    // revision still holds while the revision stays the same.
    quint64 revision() const { return m_revision; }

    QString meta(const QString &key);
    void setMeta(const QString &key, const QString &value);

private:
    QSqlDatabase connection();
    QSqlQuery run(const QString &sql, const QVariantList &params);

    QString m_path;
    std::recursive_mutex m_mutex;
    std::atomic<quint64> m_revision = 0;
};
