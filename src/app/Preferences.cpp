#include "Preferences.h"

#include "utils/BrokenFile.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcPrefs, "tonvela.preferences")

namespace {

// Moves an unreadable file aside so that it is kept for inspection, not silently overwritten.
void keepAside(const QString &path, const QString &why)
{
    QString aside;
    const bool moved = BrokenFile::moveAside(path, &aside);
    qCWarning(lcPrefs) << "preferences file unusable:" << why << (moved ? "moved to" : "could not move to") << aside;
}

// A missing file is normal and gives an empty object; so does an unusable one, after keepAside().
QJsonObject load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(path, file.errorString());
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before keepAside() moves it, as some platforms refuse to rename an open file.
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        keepAside(path, error.error != QJsonParseError::NoError ? error.errorString() : u"not an object"_s);
        return {};
    }
    return document.object();
}

void save(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the previous preferences intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error(u"cannot write %1: %2"_s.arg(path, file.errorString()).toStdString());
}

} // namespace

Preferences::Preferences(const QString &path)
    : m_path(path)
    , m_io(u"tonvela-preferences"_s)
{
}

QString Preferences::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/preferences.json"_s;
}

QCoro::Task<> Preferences::ensureLoaded()
{
    if (!m_values) {
        // Callers that arrive during the read share one future, so the file is read once.
        if (!m_loading)
            m_loading = m_io.run([path = m_path] { return load(path); });
        QFuture<QJsonObject> loading = *m_loading;
        // The object may be destroyed during the await, so this local is checked before a member
        // is touched again.
        const std::weak_ptr<const bool> alive = m_alive;
        const QJsonObject loaded = co_await loading;
        if (alive.expired())
            throw std::runtime_error("the preferences store was closed while it was being read");
        // Several callers may wait on the same read. The first to resume fills m_values and
        // applies the changes; a later one storing `loaded` again would undo them.
        if (!m_values)
            m_values = loaded;
    }
    // Changes made while the file was being read, in the order they were made.
    for (const Change &change : std::exchange(m_pending, {})) {
        // insert() replaces the whole wrapper, so a key last set as text no longer answers as an
        // int; a null type marks a removal.
        if (change.type)
            m_values->insert(change.key, QJsonObject{{QLatin1String(change.type), change.value}});
        else
            m_values->remove(change.key);
    }
}

QCoro::Task<QJsonValue> Preferences::read(QString key, const char *type)
{
    co_await ensureLoaded();
    const QJsonValue entry = m_values->value(key);
    if (entry.isUndefined())
        co_return QJsonValue(QJsonValue::Undefined);
    // A stored value that is not an object becomes an empty one here, so it too ends in the type
    // error.
    const QJsonObject typed = entry.toObject();
    if (!typed.contains(QLatin1String(type)))
        throw PreferenceTypeError(u"preference \"%1\" is not a %2"_s.arg(key, QLatin1String(type)).toStdString());
    co_return typed.value(QLatin1String(type));
}

QCoro::Task<> Preferences::write(QString key, const char *type, QJsonValue value)
{
    m_pending.append({key, type, value});
    co_await ensureLoaded();
    // Turning the store into text takes as long as writing it, so that too is the worker's: this
    // thread only hands over a (shared) copy. A write that has not started yet takes the newest
    // copy when it starts, so that changes made in a row (a slider dragged, a reply kept under
    // several keys) share one write of the file rather than each rewriting it; the file still
    // ends with the last change, and each change completes once the file holds it.
    QFuture<void> saved;
    {
        const QMutexLocker lock(&m_saving->mutex);
        const bool waiting = m_saving->next.has_value();
        m_saving->next = *m_values;
        if (!waiting) {
            m_saving->waiting = m_io.run([path = m_path, saving = m_saving] {
                QJsonObject values;
                {
                    const QMutexLocker lock(&saving->mutex);
                    values = *std::exchange(saving->next, std::nullopt);
                }
                save(path, QJsonDocument(values).toJson(QJsonDocument::Indented));
            });
        }
        saved = m_saving->waiting;
    }
    co_await saved;
}

QCoro::Task<std::optional<bool>> Preferences::getBool(QString key)
{
    // A key that is not set comes back undefined, fails isBool() and gives nullopt.
    const QJsonValue value = co_await read(key, "bool");
    co_return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

QCoro::Task<std::optional<qint64>> Preferences::getInt(QString key)
{
    const QJsonValue value = co_await read(key, "int");
    co_return value.isDouble() ? std::optional(value.toInteger()) : std::nullopt;
}

QCoro::Task<std::optional<double>> Preferences::getReal(QString key)
{
    const QJsonValue value = co_await read(key, "real");
    co_return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

QCoro::Task<std::optional<QString>> Preferences::getString(QString key)
{
    const QJsonValue value = co_await read(key, "text");
    co_return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The type names must be string literals: write() and read() hold only the pointer across their
// awaits.
QCoro::Task<> Preferences::setBool(const QString &key, bool value) { return write(key, "bool", value); }
QCoro::Task<> Preferences::setInt(const QString &key, qint64 value) { return write(key, "int", value); }
QCoro::Task<> Preferences::setReal(const QString &key, double value) { return write(key, "real", value); }
QCoro::Task<> Preferences::setString(const QString &key, const QString &value) { return write(key, "text", value); }
QCoro::Task<> Preferences::remove(const QString &key) { return write(key, nullptr, {}); }
