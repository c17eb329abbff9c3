/*
 * Moves playlists between the database and files. The functions for QML check their arguments and
 * the busy flag, then hand over to exportTo() and importFrom(), which set the flag, do their file
 * work on a pool thread and their database work through the provider, and end with finished(). If
 * the object is destroyed midway, the run still goes on to its end, and only the report is left
 * out.
 */
#include "PlaylistTransfer.h"

#include "app/AppRegistry.h"
#include "database/SQLiteDbProvider.h"
#include "models/FormatError.h"
#include "providers/DownloadsModel.h"
#include "providers/PlaylistsModel.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcPlaylists) // the playlists model's

namespace {

// What an export wrote.
struct Written
{
    QString json;
    QString m3u8; // "" when no item is downloaded
    int offline = 0;
};

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or short
// write leaves an existing file at `path` as it was. The message is thrown as UTF-8, which
// exportTo() turns back into a QString.
void save(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(u"não foi possível gravar %1: %2"_s.arg(path, file.errorString()).toStdString());
}

// Off the user-interface thread: the JSON file and, for the items played from files in
// `folder`, the M3U8 beside it.
Written writeFiles(const PlaylistFile &playlist, const QString &path, const QString &folder)
{
    Written written{path};
    save(path, playlist.toJson());
    const QFileInfo json(path);
    const QDir beside = json.absoluteDir();
    QList<Media> offline;
    QStringList paths;
    for (const Media &entry : playlist.entries) {
        // Only an item marked as not http, whose streamUrl is a bare file name, can be a download
        // here; a missing http value counts as streamed.
        if (entry.http.value_or(true) || entry.streamUrl.isEmpty() || entry.streamUrl.contains(u'/'))
            continue;
        const QString file = QDir(folder).filePath(entry.streamUrl);
        if (!QFileInfo(file).isFile())
            continue;
        // Both lists grow together, so item i and path i belong to each other when m3u8() gets
        // them.
        offline.append(entry);
        // With the playlist in /music/sets and the file at /music/tonvela/a.mp3, this gives
        // ../tonvela/a.mp3.
        paths.append(beside.relativeFilePath(file));
    }
    if (!offline.isEmpty()) {
        // Only the last suffix is replaced: "set.v2.json" leads to "set.v2.m3u8".
        written.m3u8 = beside.filePath(json.completeBaseName() + u".m3u8"_s);
        save(written.m3u8, PlaylistFile::m3u8(offline, paths));
        written.offline = int(offline.size());
    }
    return written;
}

// Whole megabytes of 1024 * 1024 bytes, rounded: 12900000 bytes show as 12.
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0);
}

} // namespace

PlaylistTransfer::PlaylistTransfer(QObject *parent)
    : PlaylistTransfer(AppRegistry::instance()->database(), AppRegistry::instance()->playlistsModel(),
                       AppRegistry::instance()->downloadsModel(), parent)
{
}

PlaylistTransfer::PlaylistTransfer(SQLiteDbProvider &database, PlaylistsModel &playlists, DownloadsModel &downloads,
                                   QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_playlists(playlists)
    , m_downloads(downloads)
{
}

void PlaylistTransfer::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

PlaylistFile PlaylistTransfer::readFile(const QString &path)
{
    const QFileInfo info(path);
    // Existence, kind and size are checked before the file is opened, so each case gets its own
    // message and an oversized file is normally turned away without being read.
    if (!info.exists())
        throw FormatError(u"O arquivo não foi encontrado."_s);
    if (!info.isFile())
        throw FormatError(u"Isto não é um arquivo de playlist."_s);
    if (info.size() > PlaylistFile::maxBytes)
        throw FormatError(u"O arquivo é grande demais (%1 MB); uma playlist exportada tem no máximo %2 MB."_s.arg(
            megabytes(info.size()), megabytes(PlaylistFile::maxBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(u"O arquivo não pôde ser lido: %1"_s.arg(file.errorString()));
    // A file that grew since, or a device without a size, is not read past the limit.
    const QByteArray data = file.read(PlaylistFile::maxBytes + 1);
    if (data.size() > PlaylistFile::maxBytes)
        throw FormatError(u"O arquivo é grande demais; uma playlist exportada tem no máximo %1 MB."_s.arg(
            megabytes(PlaylistFile::maxBytes)));
    return PlaylistFile::fromJson(data);
}

void PlaylistTransfer::exportPlaylist(const QVariant &playlist, const QUrl &file)
{
    // These cases end silently, without finished(): a run is under way, the value is no playlist,
    // or the target is not a local file.
    if (m_busy || !playlist.canConvert<Playlists>() || !file.isLocalFile())
        return;
    QString path = file.toLocalFile();
    // "set" becomes "set.json", but "set.v2" keeps its name, because "v2" counts as a suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".json"_s;
    exportTo(playlist.value<Playlists>(), path);
}

void PlaylistTransfer::importFile(const QUrl &file)
{
    if (m_busy)
        return;
    // Unlike a call during a run, a remote URL gets an answer, so the user learns why nothing
    // happened.
    if (!file.isLocalFile()) {
        emit finished(false, u"Só é possível importar arquivos deste computador."_s);
        return;
    }
    importFrom(file.toLocalFile());
}

QCoro::Task<bool> PlaylistTransfer::exportTo(Playlists playlist, QString path)
{
    QPointer<PlaylistTransfer> self(this);
    setBusy(true);
    // Worked out before the first wait, while this object surely exists. Without a chosen download
    // folder, the "tonvela" folder in the user's documents is searched.
    const QString folder = m_downloads.downloadFolder().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/tonvela"_s
                               : m_downloads.downloadFolder();
    bool ok = false;
    QString message;
    SQLiteDbProvider &database = m_database; // outlives this object, which may go during the waits
    try {
        auto reading = database.getAllPlaylistsMedia(playlist.id);
        // (not inside the braces: g++ 12 frees the result of a co_await in an initialiser list twice)
        QList<Media> entries = co_await std::move(reading);
        PlaylistFile file{playlist, std::move(entries)};
        // The lambda holds its own copies, as it runs on another thread. What writeFiles() throws
        // there comes out again at the co_await below.
        QFuture<Written> writing = QtConcurrent::run([file, path, folder] { return writeFiles(file, path, folder); });
        const Written written = co_await writing;
        // Set only when each file has been written; a throw before this leaves the run reported as
        // failed.
        ok = true;
        message = u"Playlist exportada para %1"_s.arg(QFileInfo(written.json).fileName());
        if (written.offline > 0)
            message += u", com %1 para os %2 itens baixados"_s.arg(QFileInfo(written.m3u8).fileName()).arg(written.offline);
        message += u"."_s;
    } catch (const std::exception &error) {
        qCWarning(lcPlaylists) << "exporting playlist" << playlist.id << "failed:" << error.what();
        message = u"A playlist não pôde ser exportada: %1"_s.arg(QString::fromUtf8(error.what()));
    }
    // The result still goes to a caller awaiting the task; the members must not be touched any
    // more.
    if (!self)
        co_return ok;
    setBusy(false);
    emit finished(ok, message);
    co_return ok;
}

QCoro::Task<bool> PlaylistTransfer::importFrom(QString path)
{
    QPointer<PlaylistTransfer> self(this);
    setBusy(true);
    bool ok = false;
    QString message;
    // These outlive this object, which may go during the waits.
    SQLiteDbProvider &database = m_database;
    PlaylistsModel &playlists = m_playlists;
    // (kept in a variable: g++ 12 mishandles lambda temporaries inside co_await)
    QFuture<PlaylistFile> reading = QtConcurrent::run([path](QPromise<PlaylistFile> &promise) {
        try {
            promise.addResult(readFile(path));
        } catch (...) {
            // Carries the exception over to the waiting coroutine with its type intact, so the
            // handlers below can tell an unusable file from a database failure.
            promise.setException(std::current_exception());
        }
    });
    try {
        PlaylistFile file;
        file = co_await reading;
        auto storing = database.importPlaylist(file.playlist, file.entries);
        const Playlists stored = co_await std::move(storing);
        // The playlist is stored from here on: if the reload of the list below throws, ok and the
        // message stay, and the run still reports success.
        ok = true;
        message = u"Playlist \"%1\" importada com %2 item(s)."_s.arg(stored.title).arg(file.entries.size());
        co_await playlists.getPlaylists();
    } catch (const FormatError &error) {
        // A FormatError has a text written for the user, so it is shown; other errors go to the
        // log and the user gets a fixed sentence.
        message = u"A playlist não foi importada. "_s + error.message();
    } catch (const std::exception &error) {
        qCWarning(lcPlaylists) << "importing" << path << "failed:" << error.what();
        if (!ok)
            message = u"A playlist não pôde ser gravada neste aparelho; nada foi mudado."_s;
    }
    if (!self)
        co_return ok;
    setBusy(false);
    emit finished(ok, message);
    co_return ok;
}
