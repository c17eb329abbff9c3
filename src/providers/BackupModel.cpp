/*
 * Runs the backup and the restore of the local lists as coroutines between the database and the
 * content service. A backup reads the stored e-mail, then builds and sends one request for each
 * kind; a restore fetches each kind and merges the answer. Failures arrive in two forms: reading,
 * decoding and storing throw a text for the user, while processitem() and fetchitems() return
 * theirs as a value. Both runs fold the two forms into one title and message, and end with a
 * single alert() if this object still exists.
 */
#include "BackupModel.h"

#include "app/AppRegistry.h"
#include "database/SQLiteDbProvider.h"
#include "models/FormatError.h"
#include "models/PlaylistsBackup.h"
#include "providers/PlaylistsModel.h"
#include "service/ContentService.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcBackup, "tonvela.backup")

namespace {

// A run stopped; `what()` is what the user is told.
class RunFailure : public std::runtime_error
{
public:
    // The text is kept as UTF-8, and the runs read what() back with fromUtf8(); both ends must
    // agree or the accented letters would be garbled.
    explicit RunFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Serves both as processitem()'s result and as the status fetchitems() returns; the runs compare
// against it to tell success from failure.
const QString success = u"success"_s;

} // namespace

const QString BackupModel::successTitle = u"Sucesso"_s;
const QString BackupModel::errorTitle = u"Error"_s;
const QString BackupModel::backedUpMessage = u"O backup da sua conta foi bem-sucedido"_s;
const QString BackupModel::restoredMessage = u"A restauração da sua conta foi bem-sucedida"_s;

BackupModel::BackupModel(QObject *parent)
    : BackupModel(AppRegistry::instance()->contentService(), AppRegistry::instance()->database(),
                  AppRegistry::instance()->playlistsModel(), parent)
{
}

BackupModel::BackupModel(ContentService &service, SQLiteDbProvider &database, PlaylistsModel &playlists,
                         QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_database(database)
    , m_playlists(playlists)
{
}

void BackupModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void BackupModel::backupfiles()
{
    // The guard sits here and not in backup(), so a direct caller of the coroutine passes it by.
    // backup() sets busy before its first co_await, so a second press already finds it true.
    if (!m_busy)
        backup();
}

void BackupModel::restorefiles()
{
    if (!m_busy)
        restore();
}

QCoro::Task<QString> BackupModel::storedEmail()
{
    std::optional<Userdata> user;
    try {
        auto reading = m_database.getUserData();
        user = co_await std::move(reading);
    } catch (const std::exception &error) {
        throw RunFailure(u"Não foi possível ler a sua conta: "_s + QString::fromUtf8(error.what()));
    }
    // Thrown outside the try block above, so that this text reaches the user without the "could
    // not read" prefix.
    if (!user)
        throw RunFailure(u"Entre na sua conta primeiro."_s);
    co_return user->email;
}

QCoro::Task<OrderedJsonObject> BackupModel::backupRequest(QString email, QString kind)
{
    QByteArray playlists;
    QByteArray entries;
    try {
        // Both lists are read and encoded before the request is built, so a failure in either one
        // stops the run with nothing sent for this kind.
        auto readingPlaylists = m_database.getAllPlaylistsMap();
        playlists = PlaylistsBackup::playlistsJson(co_await std::move(readingPlaylists));
        auto readingEntries = m_database.getAllMediaPlaylistsFiles();
        entries = PlaylistsBackup::entriesJson(co_await std::move(readingEntries));
    } catch (const std::exception &error) {
        throw RunFailure(u"Não foi possível ler as suas playlists: "_s + QString::fromUtf8(error.what()));
    }
    OrderedJsonObject request;
    // The two lists go as texts holding their JSON.
    request.add(u"email", email)
        .add(u"type", kind)
        .add(u"playlists", QString::fromUtf8(playlists))
        .add(u"playlistmedia", QString::fromUtf8(entries));
    co_return request;
}

QCoro::Task<QString> BackupModel::processitem(OrderedJsonObject request)
{
    // Turns an exception into a plain result. Success means that sendOrdered() returned without
    // throwing; the body of the answer is not looked at.
    try {
        co_await m_service.sendOrdered(u"backupmedia"_s, std::move(request), this);
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return success;
}

QCoro::Task<QVariantMap> BackupModel::fetchitems(OrderedJsonObject request)
{
    try {
        const QByteArray body = co_await m_service.sendOrdered(u"syncmedia"_s, std::move(request), this);
        // The body travels as raw bytes, so restore() can hand it to merge() undecoded.
        co_return QVariantMap{{u"status"_s, success}, {u"data"_s, body}};
    } catch (const std::exception &error) {
        co_return QVariantMap{{u"status"_s, u"error"_s}, {u"message"_s, QString::fromUtf8(error.what())}};
    }
}

QCoro::Task<> BackupModel::backup()
{
    QPointer<BackupModel> self(this);
    setBusy(true);
    // The outcome starts as success, and only a failure overwrites it.
    QString title = successTitle;
    QString message = backedUpMessage;
    try {
        const QString email = co_await storedEmail();
        for (const QString &kind : backupKinds()) {
            // The wait before this point, for the e-mail or for the previous kind's answer, may
            // have outlasted this object, and backupRequest() needs its members.
            if (!self)
                co_return;
            OrderedJsonObject request = co_await backupRequest(email, kind);
            if (!self)
                co_return;
            const QString result = co_await processitem(std::move(request));
            // The first failure ends the loop: later kinds are not sent, and its text becomes the
            // message.
            if (result != success) {
                title = errorTitle;
                message = result;
                break;
            }
        }
    } catch (const std::exception &error) {
        title = errorTitle;
        message = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // The title doubles as the failure flag, which works because the two titles differ.
    if (title == errorTitle)
        qCWarning(lcBackup).noquote() << "backup failed:" << message;
    // busy drops before the alert, so the progress dialog can close before the message opens.
    setBusy(false);
    emit alert(title, message);
}

QCoro::Task<> BackupModel::restore()
{
    QPointer<BackupModel> self(this);
    setBusy(true);
    QString title = successTitle;
    QString message = restoredMessage;
    try {
        const QString email = co_await storedEmail();
        for (const QString &kind : backupKinds()) {
            if (!self)
                co_return;
            OrderedJsonObject request;
            request.add(u"email", email).add(u"type", kind);
            const QVariantMap answer = co_await fetchitems(std::move(request));
            if (answer.value(u"status"_s) != success) {
                title = errorTitle;
                message = answer.value(u"message"_s).toString();
                break;
            }
            // Unlike fetchitems(), merge() reports failure by throwing, which leads to the catch
            // below. Each kind is merged before the next is fetched, so a later failure would not
            // undo an earlier kind.
            co_await merge(kind, answer.value(u"data"_s).toByteArray());
        }
    } catch (const std::exception &error) {
        title = errorTitle;
        message = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (title == errorTitle)
        qCWarning(lcBackup).noquote() << "restore failed:" << message;
    setBusy(false);
    emit alert(title, message);
}

QCoro::Task<> BackupModel::merge(QString kind, QByteArray body)
{
    // Another kind is passed over without an error. A kind added to backupKinds() needs handling
    // here too, or its restore would report success with nothing stored.
    if (kind != "playlist"_L1)
        co_return;
    // (kept in a variable: g++ 12 mishandles lambda temporaries inside co_await)
    QFuture<PlaylistsBackup> decoding = QtConcurrent::run([body](QPromise<PlaylistsBackup> &promise) {
        try {
            // The worker uses its own copy of the body and no member, so it does not depend on
            // this object staying alive.
            promise.addResult(PlaylistsBackup::fromJson(body));
        } catch (...) {
            // Hands the decoding error to the future, so that the co_await below rethrows it with
            // its own text for the user's message.
            promise.setException(std::current_exception());
        }
    });
    PlaylistsBackup backup;
    try {
        backup = co_await decoding;
    } catch (const std::exception &error) {
        throw RunFailure(u"O backup recebido não pôde ser lido: "_s + QString::fromUtf8(error.what()));
    }
    // Reached only with a fully decoded backup, so malformed data never gets to the database.
    try {
        auto writing = m_database.restorePlaylists(backup.playlists, backup.media);
        co_await std::move(writing);
    } catch (const std::exception &error) {
        qCWarning(lcBackup) << "storing the restored playlists failed:" << error.what();
        // The cause goes to the log alone. The promise that nothing was changed holds only as long
        // as restorePlaylists() writes everything in one transaction.
        throw RunFailure(u"As playlists não puderam ser gravadas neste aparelho; nada foi mudado."_s);
    }
    try {
        co_await m_playlists.getPlaylists();
    } catch (const std::exception &error) {
        // The playlists are already stored at this point, so a failed reload is just logged;
        // throwing would report a completed restore as failed.
        qCWarning(lcBackup) << "reloading the playlists failed:" << error.what();
    }
}
