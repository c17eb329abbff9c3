#pragma once

#include "utils/SerialWorker.h"

#include <QCoroTask>
#include <QFuture>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// Raised when a preference is read as another type than the one it was stored with.
class PreferenceTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The typed key-value store of user settings and small caches: one JSON file,
// AppConfigLocation/preferences.json, rewritten atomically after changes (changes made in a
// row share one rewrite).
// Each value keeps its type (bool, integer, real, text); reading it as another type fails.
// The file is read and written on a thread of its own; values live in memory in between.
// A file that cannot be read or parsed is moved aside and the store starts empty.
class Preferences
{
public:
    explicit Preferences(const QString &path = defaultPath());
    static QString defaultPath();
    QString path() const { return m_path; }

    // Absent keys give std::nullopt; a value of another type raises PreferenceTypeError.
    QCoro::Task<std::optional<bool>> getBool(QString key);
    QCoro::Task<std::optional<qint64>> getInt(QString key);
    QCoro::Task<std::optional<double>> getReal(QString key);
    QCoro::Task<std::optional<QString>> getString(QString key);

    // Complete when the file holds the change.
    QCoro::Task<> setBool(const QString &key, bool value);
    QCoro::Task<> setInt(const QString &key, qint64 value);
    QCoro::Task<> setReal(const QString &key, double value);
    QCoro::Task<> setString(const QString &key, const QString &value);
    QCoro::Task<> remove(const QString &key);

private:
    QCoro::Task<QJsonValue> read(QString key, const char *type);
    QCoro::Task<> write(QString key, const char *type, QJsonValue value);
    QCoro::Task<> ensureLoaded();

    struct Change
    {
        QString key;
        const char *type; // nullptr: removal
        QJsonValue value;
    };

    QString m_path;
    QList<Change> m_pending; // changes not yet applied to m_values
    std::optional<QJsonObject> m_values; // key -> {"<type>": value}; loaded on first use
    std::optional<QFuture<QJsonObject>> m_loading;
    // The newest copy of the store that a write still waiting for the worker will take.
    struct Saving
    {
        QMutex mutex;
        std::optional<QJsonObject> next;
        QFuture<void> waiting; // that write
    };
    std::shared_ptr<Saving> m_saving = std::make_shared<Saving>();
    SerialWorker m_io;
    // Gone with the store: a read still waiting for the file then ends without touching it.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
