/*
 * Stores one token per service address, trying the system keyring first and turning to a JSON file
 * only when the keyring reports a failure. Keyring jobs are wrapped as futures and file work runs
 * on the thread pool, so the coroutines wait for both without blocking their thread. The
 * normalised address in m_key names the keyring entry and also marks whose token the file holds.
 */
#include "TokenStore.h"

#include <QCoroFuture>
#include <QPromise>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcTokens, "tonvela.tokens")

namespace {

const auto keyringService = u"Tonvela"_s;

struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QString text; // what a read found
};

// Starts a keyring job, which deletes itself when done; its outcome arrives in the future.
QFuture<Outcome> run(QKeychain::Job *job)
{
    // Shared because the slot must outlive this function and be copyable, while QPromise can only
    // be moved.
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *done) {
        Outcome outcome{done->error(), {}};
        // Only a read job carries text; for writing and deleting the outcome's text stays empty.
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.text = read->textData();
        promise->addResult(outcome);
        promise->finish();
    });
    // Started after the connection is made, so that finished() cannot be missed.
    job->start();
    return promise->future();
}

// The keyring could not be used at all (as opposed to: it holds no such entry).
bool keyringMissing(QKeychain::Error error)
{
    // A missing entry is an answer from a working keyring, so load() then reports no token without
    // looking at the file.
    return error != QKeychain::NoError && error != QKeychain::EntryNotFound;
}

// The file holds {"service": ADDRESS, "token": TOKEN}; a token for another address is not ours.
QString readFile(const QString &path, const QString &service)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return {};
    // Damaged JSON parses to an empty object, which yields an empty token like a missing file
    // does.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    return stored.value("service"_L1).toString() == service ? stored.value("token"_L1).toString() : QString();
}

bool writeFile(const QString &path, const QString &service, const QString &token)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // Made private before the token goes in, whether the file is new or not.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !file.setPermissions(ownerOnly))
        return false;
    const QByteArray bytes = QJsonDocument(QJsonObject{{u"service"_s, service}, {u"token"_s, token}}).toJson();
    // Flushing brings out errors that buffering would hide, such as a full disk, while they can
    // still be reported.
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

TokenStore::TokenStore(QUrl service, QString fallbackFile)
    : m_key(service.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString())
    , m_fallbackFile(std::move(fallbackFile))
{
    // Addresses that differ only in trailing slashes share one entry.
    while (m_key.endsWith(u'/'))
        m_key.chop(1);
}

bool TokenStore::isWellFormed(const QString &token)
{
    // At least one character must precede any "=" padding, so an empty token is refused.
    static const QRegularExpression b64token(u"^[A-Za-z0-9._~+/-]+=*$"_s);
    return token.size() <= 4096 && b64token.match(token).hasMatch();
}

QCoro::Task<QString> TokenStore::load()
{
    auto *job = new QKeychain::ReadPasswordJob(keyringService);
    job->setKey(m_key);
    QFuture<Outcome> done = run(job);
    const Outcome outcome = co_await done;
    QString token;
    if (outcome.error == QKeychain::NoError) {
        token = outcome.text;
    } else if (keyringMissing(outcome.error)) {
        QFuture<QString> read = QtConcurrent::run(readFile, m_fallbackFile, m_key);
        token = co_await read;
    }
    // Checked again on the way out, because the keyring entry or the file may have been changed by
    // something other than save().
    co_return isWellFormed(token) ? token : QString();
}

QCoro::Task<> TokenStore::save(QString token)
{
    // A malformed token is dropped silently, and whatever was stored before stays.
    if (!isWellFormed(token))
        co_return;
    auto *job = new QKeychain::WritePasswordJob(keyringService);
    job->setKey(m_key);
    job->setTextData(token);
    QFuture<Outcome> done = run(job);
    const Outcome outcome = co_await done;
    if (outcome.error == QKeychain::NoError) {
        // A copy left from a run without a keyring goes.
        QFuture<bool> removed = QtConcurrent::run([path = m_fallbackFile] { return QFile::remove(path); });
        // The result is ignored: removal also returns false in the usual case, where there was no
        // file.
        co_await removed;
        co_return;
    }
    qCInfo(lcTokens) << "no keyring; the sign-in is kept in a private file";
    QFuture<bool> written = QtConcurrent::run(writeFile, m_fallbackFile, m_key, token);
    if (!co_await written)
        qCWarning(lcTokens) << "the sign-in could not be kept in" << m_fallbackFile;
}

QCoro::Task<> TokenStore::forget()
{
    auto *job = new QKeychain::DeletePasswordJob(keyringService);
    job->setKey(m_key);
    QFuture<Outcome> deleted = run(job);
    co_await deleted;
    // Runs whatever the keyring answered, since the token may be in either place; a file that is
    // already absent counts as removed.
    QFuture<bool> removed = QtConcurrent::run([path = m_fallbackFile] { return !QFile::exists(path) || QFile::remove(path); });
    if (!co_await removed)
        qCWarning(lcTokens) << "could not remove" << m_fallbackFile;
}
