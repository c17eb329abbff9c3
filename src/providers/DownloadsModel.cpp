/*
 * Presents downloads as list rows, joining finished records from the database with transfers held
 * by the pool. initDownloads() starts a transfer and puts its row on top; follow() routes the
 * request's signals to setProgress(), m_failures and onState(), which stores a finished record
 * before letting go of the request. The network address in downloadUrl ties row, request and
 * failure text together, while streamUrl holds the file name once a transfer has begun. Many
 * methods are coroutines, so rows may move or vanish, and the model itself may go, while they
 * wait.
 */
#include "DownloadsModel.h"

#include "app/AppRegistry.h"
#include "app/EventBus.h"
#include "app/Preferences.h"
#include "database/SQLiteDbProvider.h"
#include "downloads/DownloadPool.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QCoroFuture>
#include <QtConcurrent>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcDownloads) // the download pool's

const QString DownloadsModel::sortKey = u"downloadssortby"_s;

namespace {

// A name of a file directly inside the media folder, nothing that reaches out of it.
bool isPlainFileName(const QString &name)
{
    // "42.mp3" passes; "../42.mp3" does not, and neither does a record whose streamUrl is still a
    // network address, since both contain a slash.
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') && !name.contains(QChar(0));
}

// A request's states are the record's statuses, in the same order.
static_assert(int(Downloads::Status::Queued) == int(DownloadRequest::State::Queued)
              && int(Downloads::Status::Started) == int(DownloadRequest::State::Started)
              && int(Downloads::Status::Paused) == int(DownloadRequest::State::Paused)
              && int(Downloads::Status::Resumed) == int(DownloadRequest::State::Resumed)
              && int(Downloads::Status::Cancelled) == int(DownloadRequest::State::Cancelled)
              && int(Downloads::Status::Finished) == int(DownloadRequest::State::Finished)
              && int(Downloads::Status::Queued) == DownloadsModel::Queued
              && int(Downloads::Status::Paused) == DownloadsModel::Paused
              && int(Downloads::Status::Finished) == DownloadsModel::Finished);

} // namespace

DownloadsModel::DownloadsModel(DownloadPool &pool, SQLiteDbProvider &database, Preferences &preferences,
                               EventBus &bus, QString folder, QObject *parent)
    : QAbstractListModel(parent)
    , m_pool(pool)
    , m_database(database)
    , m_preferences(preferences)
    , m_bus(bus)
    , m_folderPath(folder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/tonvela"_s
                       : std::move(folder))
    , m_folderMade(QtConcurrent::run([path = m_folderPath] { return QDir().mkpath(path); }))
{
    // Both coroutines run up to their first wait and then finish in either order. Neither needs
    // the other: transfers wait on m_folderMade themselves.
    createFolderInAppDocDir();
    getDownloads();
}

DownloadsModel::~DownloadsModel() = default;

DownloadsModel *DownloadsModel::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::downloadsModel);
}

// --- the list

int DownloadsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant DownloadsModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row is within the list, as at() requires.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Downloads &entry = m_downloads.at(index.row());
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(entry);
    case IdRole:
        return entry.id;
    case TitleRole:
        return entry.title;
    case CategoryRole:
        return entry.category;
    case DurationRole:
        // An unknown duration is passed on as an invalid value, so a screen can tell it from 0;
        // missing progress and http fall back to 0 and false.
        return entry.duration ? QVariant(*entry.duration) : QVariant();
    case MediaTypeRole:
        return entry.mediaType;
    case CoverRole:
        return entry.coverPhoto;
    case StatusRole:
        return int(entry.status);
    case ProgressRole:
        return entry.progress.value_or(0);
    case HttpRole:
        return entry.http.value_or(false);
    case SelectedRole:
        return isMediaInSelectedItems(entry.id);
    case FailureRole:
        // Gives an empty string when no failure is recorded for this address.
        return m_failures.value(entry.downloadUrl);
    }
    return {};
}

QHash<int, QByteArray> DownloadsModel::roleNames() const
{
    return {
        {RecordRole, "record"},       {IdRole, "mediaId"},         {TitleRole, "title"},
        {CategoryRole, "category"},   {DurationRole, "duration"},  {MediaTypeRole, "mediaType"},
        {CoverRole, "coverPhoto"},    {StatusRole, "status"},      {ProgressRole, "progress"},
        {HttpRole, "http"},           {SelectedRole, "selected"},  {FailureRole, "failure"},
    };
}

void DownloadsModel::rowChanged(int row)
{
    // Callers pass lookup results straight in, so -1 for a row that has gone is expected and
    // ignored.
    if (row >= 0 && row < count())
        emit dataChanged(index(row), index(row));
}

void DownloadsModel::selectionChanged()
{
    // The selection is held apart from the rows, so all of them are reported, but for the one
    // role. An empty list has no first or last index to report.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    emit changed();
}

// --- loading and order

// The folder is made (if missing) off this thread as soon as the model exists.
QCoro::Task<> DownloadsModel::createFolderInAppDocDir()
{
    QPointer<DownloadsModel> self(this);
    QFuture<bool> making = m_folderMade;
    const bool made = co_await making;
    if (!self)
        co_return;
    if (!made)
        qCWarning(lcDownloads) << "cannot create the media folder" << m_folderPath;
    // Set even when the folder could not be made: a filled value tells the deleting methods that
    // the attempt is over, not that it succeeded.
    m_downloadFolder = m_folderPath;
    emit changed();
}

QCoro::Task<> DownloadsModel::getDownloads()
{
    return reload();
}

// Replaces the rows with the stored downloads plus those still being transferred. When calls
// overlap, the last one wins: if a second call raises m_reloads to 2 while the first waits, the
// first wakes with generation 1 and leaves the rows alone.
QCoro::Task<> DownloadsModel::reload()
{
    QPointer<DownloadsModel> self(this);
    const int generation = ++m_reloads;
    QFuture<QList<Downloads>> reading = m_database.getAllDownloads();
    QList<Downloads> stored = co_await reading;
    if (!self || generation != m_reloads)
        co_return;
    // Transfers still followed keep their rows (only finished downloads are stored), first.
    QList<Downloads> rows;
    for (const Downloads &entry : std::as_const(m_downloads)) {
        if (requestFor(entry.downloadUrl))
            rows.append(entry);
    }
    rows.append(stored);
    beginResetModel();
    m_downloads = std::move(rows);
    endResetModel();
    // Not awaited, so whoever awaits reload() finds the rows present but perhaps not yet in the
    // chosen order.
    sortdownloads();
}

QCoro::Task<> DownloadsModel::sortdownloads()
{
    QPointer<DownloadsModel> self(this);
    std::optional<qint64> stored;
    try {
        QCoro::Task<std::optional<qint64>> reading = m_preferences.getInt(sortKey);
        stored = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCWarning(lcDownloads) << "cannot read the sort order:" << error.what();
    }
    if (!self)
        co_return;
    // With nothing stored, or after a failed read, the order used last stays in force.
    if (stored)
        m_sortBy = int(*stored);
    // The rows of running transfers stay on top; the stored ones follow in the chosen order.
    const auto running = std::stable_partition(m_downloads.begin(), m_downloads.end(),
                                               [this](const Downloads &entry) { return bool(requestFor(entry.downloadUrl)); });
    // Only the part behind the running transfers is sorted. With A running and B, C stored, order
    // 1 turns B, C into C, B and the list becomes A, C, B.
    QList<Downloads> sorted(running, m_downloads.end());
    applySortOrder(sorted, m_sortBy);
    std::copy(sorted.cbegin(), sorted.cend(), running);
    // The number of rows is unchanged, so the new order is announced as new contents of the
    // existing rows.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1));
    emit changed();
}

// Order 1 reverses the list as it comes in, 2 sorts by title and 3 by title backwards; other
// values leave it alone. Titles "b", "A", "c" become A, b, c under 2 and c, b, A under 3. Order 1
// depends on the incoming order, so a second pass over its own result would undo it.
void DownloadsModel::applySortOrder(QList<Downloads> &downloads, int sortBy)
{
    const auto byTitle = [](const Downloads &a, const Downloads &b) { return a.title.toLower() < b.title.toLower(); };
    switch (sortBy) {
    case 1:
        std::reverse(downloads.begin(), downloads.end());
        break;
    case 2:
        std::stable_sort(downloads.begin(), downloads.end(), byTitle);
        break;
    case 3:
        std::stable_sort(downloads.begin(), downloads.end(), byTitle);
        // Reversing after a stable sort also turns round entries with equal titles, which then
        // stand in the opposite of their incoming order.
        std::reverse(downloads.begin(), downloads.end());
        break;
    default:
        break;
    }
}

// Stores the choice first and lets the reload read it back, so m_sortBy is not touched here. When
// storing fails, the list keeps its present order.
QCoro::Task<> DownloadsModel::setSortBy(int value)
{
    QPointer<DownloadsModel> self(this);
    try {
        QCoro::Task<> storing = m_preferences.setInt(sortKey, value);
        co_await std::move(storing);
    } catch (const std::exception &error) {
        qCWarning(lcDownloads) << "cannot store the sort order:" << error.what();
        co_return;
    }
    if (self)
        getDownloads();
}

// --- starting and following transfers

QString DownloadsModel::fileNameFor(qint64 id, const QString &streamUrl)
{
    // The id replaces the remote name, which keeps two items with equally named files apart: id 42
    // with "a/song.mp3" gives "42.mp3". A last segment without a dot, or with one only at its
    // start, gives plain "42". Without any slash the whole string is the segment.
    const QString segment = streamUrl.mid(streamUrl.lastIndexOf(u'/') + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    return QString::number(id) + (dot > 0 ? segment.mid(dot) : QString());
}

// Replaces whatever exists of the item and starts a new transfer. The order matters: cancel the
// running transfer, delete the stored copy, wait for the folder, then ask the pool. An empty
// argument does nothing.
QCoro::Task<> DownloadsModel::initDownloads(std::optional<Downloads> download)
{
    if (!download)
        co_return;
    QPointer<DownloadsModel> self(this);
    Downloads d = std::move(*download);
    replaceRunning(d.id);
    QCoro::Task<> deleting = deleteExistingMedia(d.id);
    // Waits until the old file is gone. The new one may have the same name, and a removal still
    // under way could otherwise delete what the new transfer has written.
    co_await std::move(deleting);
    if (!self)
        co_return;
    // The transfer writes into this folder, so the attempt to make it has to be over.
    QFuture<bool> making = m_folderMade;
    co_await making;
    if (!self)
        co_return;
    const QString fileName = fileNameFor(d.id, d.streamUrl);
    const Followed followed{d.streamUrl, m_pool.download(QUrl(d.streamUrl), m_folderPath + u'/' + fileName)};
    m_downloadRequests.append(followed);
    follow(followed);
    // From here the fields change roles: downloadUrl takes the network address, matching
    // followed.url, and streamUrl the bare file name. This has to come after the pool was given
    // the address.
    d.downloadUrl = d.streamUrl;
    d.streamUrl = fileName;
    m_failures.remove(d.downloadUrl);
    beginInsertRows({}, 0, 0);
    m_downloads.prepend(d);
    endInsertRows();
    emit changed();
}

// A transfer of the same item still running is cancelled first, and its row goes (the pool
// starts the new transfer of that file once the old one has let go of it).
void DownloadsModel::replaceRunning(qint64 id)
{
    // Acts only while a request is held; a finished copy is left to deleteExistingMedia(), which
    // also removes its file.
    const int row = rowOfId(id);
    if (row >= 0 && requestFor(m_downloads.at(row).downloadUrl))
        deleteItem(m_downloads.at(row));
}

// The handlers remember the address and not the row, because rows shift when others are added,
// removed or sorted. They hold a plain pointer to the request; a shared one stored in the
// request's own connection would keep it alive for good.
void DownloadsModel::follow(const Followed &followed)
{
    const QString url = followed.url;
    const DownloadRequest *request = followed.request.get();
    // The fraction is cut, not rounded: 0.456 shows as 45.
    connect(request, &DownloadRequest::progressChanged, this,
            [this, url](double fraction) { setProgress(url, int(fraction * 100)); });
    connect(request, &DownloadRequest::failed, this, [this, url](const QString &message) {
        m_failures.insert(url, message); // (the pool has logged it)
        rowChanged(rowOfUrl(url));
    });
    connect(request, &DownloadRequest::stateChanged, this,
            [this, url, request](DownloadRequest::State state) { onState(url, request, state); });
}

// Handles one state change from start to end. The request pointer is merely compared, not
// followed, since the request may be gone by the time the storing is done.
QCoro::Task<> DownloadsModel::onState(QString url, const DownloadRequest *request, DownloadRequest::State state)
{
    QPointer<DownloadsModel> self(this);
    try {
        QCoro::Task<> setting = setStatus(state, url);
        co_await std::move(setting);
    } catch (const std::exception &error) {
        qCWarning(lcDownloads) << "cannot keep the finished download of" << url << ":" << error.what();
    }
    // The request is let go only after setStatus() has finished: until then requestFor() finds it,
    // so a reload in between keeps the row. A paused request stays held and can be resumed. This
    // also runs when storing failed.
    if (self && (state == DownloadRequest::State::Cancelled || state == DownloadRequest::State::Finished)) {
        dropRequest(request);
        emit changed(); // (its stored copy and the playlists' rows are in place by now)
    }
}

void DownloadsModel::dropRequest(const DownloadRequest *request)
{
    // Finding no match is fine; the request may have been dropped already by the other of
    // onState() and deleteItem().
    m_downloadRequests.removeIf([request](const Followed &held) { return held.request.get() == request; });
}

QCoro::Task<> DownloadsModel::setProgress(QString url, int percent)
{
    const int row = rowOfUrl(url);
    // Progress can still arrive for a row that was deleted meanwhile.
    if (row < 0)
        co_return;
    m_downloads[row].progress = percent;
    rowChanged(row);
}

QCoro::Task<> DownloadsModel::setStatus(DownloadRequest::State state, QString url)
{
    QPointer<DownloadsModel> self(this);
    int row = rowOfUrl(url);
    if (row < 0)
        co_return;
    // The plain cast relies on the two enums having equal values, which the static_assert above
    // checks.
    m_downloads[row].status = static_cast<Downloads::Status>(state);
    if (state == DownloadRequest::State::Started || state == DownloadRequest::State::Resumed)
        m_failures.remove(url);
    rowChanged(row);
    if (state == DownloadRequest::State::Finished) {
        // A copy, because the row may move or disappear while the database works.
        const Downloads entry = m_downloads.at(row);
        QFuture<void> storing = m_database.addNewDownloadItem(entry);
        co_await storing;
        if (entry.playlistId) {
            // For a download made for a playlist, the playlist rows with this network address are
            // switched to the downloaded copy. The event goes out after that, so listeners who
            // read the playlist again find the change.
            QFuture<void> switching =
                m_database.updateAllPlaylistMedia(Downloads::mapMediaFromDownload(entry), entry.downloadUrl);
            co_await switching;
            if (self)
                m_bus.fire(OnPlaylistItemDownloaded{*entry.playlistId});
        }
    }
    if (!self)
        co_return;
    // Looked up again, since the earlier row number may be out of date after the waits; -1 is
    // ignored.
    rowChanged(rowOfUrl(url));
    emit changed();
}

// --- acting on downloads

std::shared_ptr<DownloadRequest> DownloadsModel::requestFor(const QString &url) const
{
    // A result other than null is this class's test for a transfer in progress, queued and paused
    // ones included. Records loaded from the database have no request.
    for (const Followed &followed : m_downloadRequests) {
        if (followed.url == url)
            return followed.request;
    }
    return nullptr;
}

QList<std::shared_ptr<DownloadRequest>> DownloadsModel::downloadRequests() const
{
    QList<std::shared_ptr<DownloadRequest>> out;
    for (const Followed &followed : m_downloadRequests)
        out.append(followed.request);
    return out;
}

void DownloadsModel::pauseDownload(const Downloads &download)
{
    // Without a held request there is nothing to pause. The row's status is not set here; it
    // follows when the request reports its new state to onState().
    if (const auto request = requestFor(download.downloadUrl)) {
        request->pause();
        emit changed();
    }
}

void DownloadsModel::resumeDownload(const Downloads &download)
{
    if (const auto request = requestFor(download.downloadUrl)) {
        request->resume();
        emit changed();
    }
}

// Takes the record by value, as callers pass an element of the very list it is removed from. It
// deals with the row, the request and the stored record; files are removed by
// deleteExistingMedia() and deleteSelectedMediaItems().
QCoro::Task<> DownloadsModel::deleteItem(Downloads download)
{
    const int row = rowOfId(download.id);
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_downloads.removeAt(row);
        endRemoveRows();
        if (const auto request = requestFor(download.downloadUrl)) {
            // The row has gone before this, so a Cancelled signal finds nothing to update. The
            // local shared pointer keeps the request alive even if onState() drops it during the
            // call.
            request->cancel();
            dropRequest(request.get());
        }
    }
    m_failures.remove(download.downloadUrl);
    m_database.deleteDownloadMedia(download.id);
    emit changed();
    co_return;
}

// Removes the stored record, points playlists back at the network, reloads the rows and deletes
// the file last. The entry is copied beforehand because the reload replaces the rows.
QCoro::Task<> DownloadsModel::deleteExistingMedia(qint64 id)
{
    QPointer<DownloadsModel> self(this);
    const std::optional<Downloads> entry = isMediaInDownloads(id);
    if (!entry)
        co_return;
    m_database.deleteDownloadMedia(id);
    QCoro::Task<> forgetting = forgetPlaylistCopies(*entry);
    co_await std::move(forgetting);
    if (!self)
        co_return;
    QCoro::Task<> reloading = getDownloads();
    co_await std::move(reloading);
    if (!self)
        co_return;
    // The name comes from a stored record and is joined to the folder path, so anything but a
    // plain file name is left alone, as is every file while the folder is not ready.
    if (!m_downloadFolder || !isPlainFileName(entry->streamUrl)) {
        qCWarning(lcDownloads) << "not deleting the file of download" << id << ":" << entry->streamUrl;
        co_return;
    }
    const QString path = m_folderPath + u'/' + entry->streamUrl;
    QFuture<bool> removing = QtConcurrent::run([path] { return QFile::remove(path); });
    // Awaited so that initDownloads() goes on only once the file is dealt with. Nothing below uses
    // the model, so its existence is not checked again.
    const bool removed = co_await removing;
    if (!removed)
        qCWarning(lcDownloads) << "cannot delete" << path;
}

// Playlist rows that were switched to the deleted file stream from the network again, so that
// they still play.
QCoro::Task<> DownloadsModel::forgetPlaylistCopies(Downloads entry)
{
    // Without a network address there is nothing to switch the playlists back to.
    if (entry.downloadUrl.isEmpty())
        co_return;
    try {
        QFuture<void> pointing = m_database.streamPlaylistMediaAgain(entry.id, entry.streamUrl, entry.downloadUrl);
        co_await pointing;
    } catch (const std::exception &error) {
        // Only logged, so that the deletion that called this carries on.
        qCWarning(lcDownloads) << "cannot point the playlists back at the network:" << error.what();
    }
}

// Contains no wait and therefore finishes its loop before returning; deleteSelectionAndReload()
// relies on this when it empties m_selectedItems straight afterwards.
QCoro::Task<> DownloadsModel::deleteSelectedMediaItems()
{
    const QString folder = m_downloadFolder ? m_folderPath : QString();
    for (const Downloads &record : std::as_const(m_selectedItems)) {
        // The selection holds copies, so the present record is looked up by id; items no longer in
        // the list are skipped.
        const std::optional<Downloads> entry = isMediaInDownloads(record.id);
        if (!entry)
            continue;
        m_database.deleteDownloadMedia(record.id);
        forgetPlaylistCopies(*entry);
        if (folder.isEmpty() || !isPlainFileName(entry->streamUrl)) {
            qCWarning(lcDownloads) << "not deleting the file of download" << record.id << ":" << entry->streamUrl;
            continue;
        }
        (void)QtConcurrent::run([path = folder + u'/' + entry->streamUrl] {
            // The job owns its path and uses nothing of the model, so it may finish after the
            // model has gone.
            if (!QFile::remove(path))
                qCWarning(lcDownloads) << "cannot delete" << path;
        });
    }
    co_return;
}

// --- lookups and selection

int DownloadsModel::rowOfUrl(const QString &url) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_downloads.at(row).downloadUrl == url)
            return row;
    }
    return -1;
}

int DownloadsModel::rowOfId(qint64 id) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_downloads.at(row).id == id)
            return row;
    }
    return -1;
}

std::optional<Downloads> DownloadsModel::isMediaInDownloads(qint64 id) const
{
    const int row = rowOfId(id);
    // Hands out a copy, which stays valid when the rows change.
    return row < 0 ? std::nullopt : std::optional(m_downloads.at(row));
}

std::optional<Media> DownloadsModel::isMediaDownloaded(qint64 id) const
{
    const int row = rowOfId(id);
    // A transfer still under way does not count as downloaded, even though it has a row.
    if (row < 0 || m_downloads.at(row).status != Downloads::Status::Finished)
        return std::nullopt;
    return Downloads::mapMediaFromDownload(m_downloads.at(row));
}

bool DownloadsModel::isMediaInSelectedItems(qint64 id) const
{
    // Compares ids alone, so a selected item is still recognised after a reload has replaced its
    // record.
    return std::any_of(m_selectedItems.cbegin(), m_selectedItems.cend(),
                       [id](const Downloads &entry) { return entry.id == id; });
}

void DownloadsModel::AddMediaTOItems(const Downloads &download)
{
    m_selectedItems.append(download);
    selectionChanged();
}

void DownloadsModel::removeMediaFromItems(const Downloads &download)
{
    const auto found = std::find(m_selectedItems.cbegin(), m_selectedItems.cend(), download);
    if (found != m_selectedItems.cend())
        m_selectedItems.erase(found);
    selectionChanged();
}

void DownloadsModel::addAllDownloadsToselectedItems(bool value)
{
    if (value) {
        for (const Downloads &entry : std::as_const(m_downloads)) {
            // Skips what is selected already: with one of three rows picked, two are added and
            // none appears twice.
            if (!isMediaInSelectedItems(entry.id))
                m_selectedItems.append(entry);
        }
    } else {
        // Clears the whole selection, including records that no longer have a row.
        m_selectedItems = {};
    }
    selectionChanged();
}

// --- for the screens

void DownloadsModel::start(const QVariant &record)
{
    // A value that is not a download record becomes an empty optional, which initDownloads()
    // ignores.
    initDownloads(record.canConvert<Downloads>() ? std::optional(record.value<Downloads>()) : std::nullopt);
}

void DownloadsModel::pauseAt(int row)
{
    if (row >= 0 && row < count())
        pauseDownload(m_downloads.at(row));
}

void DownloadsModel::resumeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    // The old failure text goes at once, without waiting for the request to report that it has
    // resumed.
    m_failures.remove(m_downloads.at(row).downloadUrl);
    rowChanged(row);
    resumeDownload(m_downloads.at(row));
}

void DownloadsModel::deleteAt(int row)
{
    if (row >= 0 && row < count())
        deleteItem(m_downloads.at(row));
}

void DownloadsModel::setSelectedAt(int row, bool selected)
{
    if (row < 0 || row >= count())
        return;
    if (selected)
        AddMediaTOItems(m_downloads.at(row));
    else
        removeMediaFromItems(m_downloads.at(row));
}

void DownloadsModel::deleteSelection()
{
    deleteSelectionAndReload();
}

QCoro::Task<> DownloadsModel::deleteSelectionAndReload()
{
    deleteSelectedMediaItems();
    // Emptied before the reload, so the rows show no selection while the database is being read;
    // the deleted items leave the list when the new rows arrive.
    m_selectedItems = {};
    selectionChanged();
    QCoro::Task<> reloading = getDownloads();
    co_await std::move(reloading);
}

QVariant DownloadsModel::mediaAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QVariant::fromValue(Downloads::mapMediaFromDownload(m_downloads.at(row)));
}

// Holds the finished rows in the order shown, so its positions can differ from row numbers: with
// one running transfer on top, a finished row 1 is item 0 of the queue.
QVariantList DownloadsModel::playQueue() const
{
    QList<Downloads> finished;
    std::copy_if(m_downloads.cbegin(), m_downloads.cend(), std::back_inserter(finished),
                 [](const Downloads &entry) { return entry.status == Downloads::Status::Finished; });
    QVariantList out;
    for (const Media &media : Downloads::mapMediaListFromDownloadList(finished))
        out.append(QVariant::fromValue(media));
    return out;
}

QVariantList DownloadsModel::selectionForPlaylist() const
{
    QVariantList out;
    // Follows the order in which items were selected, not the order of the rows.
    for (const Media &media : Downloads::mapPlaylistMediaListFromDownloadList(m_selectedItems))
        out.append(QVariant::fromValue(media));
    return out;
}

QVariant DownloadsModel::downloadedMedia(qint64 id) const
{
    const std::optional<Media> media = isMediaDownloaded(id);
    return media ? QVariant::fromValue(*media) : QVariant();
}

QVariant DownloadsModel::downloadRecord(const QVariant &media, const QString &streamUrl, const QString &lyrics,
                                        const QString &chord, const QVariant &playlistId) const
{
    if (!media.canConvert<Media>())
        return {};
    // Null or undefined from QML means no playlist, while 7 means playlist 7. A given id is what
    // later makes setStatus() update the playlist rows and fire the event.
    const std::optional<qint64> playlist = playlistId.isNull() ? std::nullopt : std::optional(playlistId.toLongLong());
    return QVariant::fromValue(Downloads::mapCurrentDownloadMedia(media.value<Media>(), streamUrl, lyrics, chord, playlist));
}
