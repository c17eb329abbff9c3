/*
 * Offers the playlists to QML as rows of playlist, item count and cover, and carries out changes
 * to them. Reads and changes are coroutines on top of the database provider, and a change leads to
 * a new getPlaylists() run that rebuilds the rows. The functions for QML unpack their values and
 * hand the coroutine to report(), which logs a failure and emits failed(), so the callers need not
 * wait. Reloads may overlap; a counter lets only the newest replace the rows.
 */
#include "PlaylistsModel.h"

#include "app/AppRegistry.h"
#include "app/EventBus.h"
#include "database/SQLiteDbProvider.h"
#include "utils/Utility.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

// The one definition of this category; the playlist screen's model and the file transfer declare
// it and log to it too.
Q_LOGGING_CATEGORY(lcPlaylists, "tonvela.playlists")

PlaylistsModel::PlaylistsModel(SQLiteDbProvider &database, EventBus &bus, ContentService &service, QObject *parent)
    : QAbstractListModel(parent)
    , m_database(database)
    , m_bus(bus)
    , m_service(service)
{
    // Nothing waits for this: the model starts empty and fills once the database has answered.
    report(getPlaylists(), "loading the playlists");
}

PlaylistsModel *PlaylistsModel::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::playlistsModel);
}

// --- the list

int PlaylistsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistsModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index that is invalid, out of range, nested or from another model, so the at()
    // below stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case PlaylistRole:
        return QVariant::fromValue(row.playlist);
    case PlaylistIdRole:
        return row.playlist.id;
    case Qt::DisplayRole:
    case TitleRole:
        return row.playlist.title;
    case TypeRole:
        return row.playlist.type;
    case ItemCountRole:
        return row.itemCount;
    case CoverRole:
        return row.cover;
    }
    return {};
}

QHash<int, QByteArray> PlaylistsModel::roleNames() const
{
    // Delegates use these names, and firstPlaylists() takes them as the keys of its maps.
    return {{PlaylistRole, "playlist"}, {PlaylistIdRole, "playlistId"}, {TitleRole, "title"},
            {TypeRole, "type"},         {ItemCountRole, "itemCount"},   {CoverRole, "cover"}};
}

QList<Playlists> PlaylistsModel::playlists() const
{
    QList<Playlists> out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows)
        out.append(row.playlist);
    return out;
}

QVariantList PlaylistsModel::firstPlaylists(int count) const
{
    QVariantList out;
    const QHash<int, QByteArray> names = roleNames();
    // Asking for 5 of 3 playlists gives 3; zero or a negative count gives an empty list.
    for (int i = 0; i < std::min(count, this->count()); ++i) {
        QVariantMap row;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            row.insert(QString::fromLatin1(it.value()), data(index(i), it.key()));
        out.append(row);
    }
    return out;
}

// Keeps the delegates when the same playlists come back in the same order (a count or a
// cover changed); resets the list otherwise.
void PlaylistsModel::setRows(QList<Row> rows)
{
    // With both ends given, std::equal also compares the lengths, so an added or removed playlist
    // leads to a reset. Counts and covers are left out of the comparison.
    const bool samePlaylists = std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), m_rows.cend(),
                                          [](const Row &a, const Row &b) { return a.playlist == b.playlist; });
    if (samePlaylists) {
        m_rows = std::move(rows);
        // An empty list has no last row to name in dataChanged().
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(count() - 1));
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    emit changed();
}

// --- reading

QCoro::Task<> PlaylistsModel::getPlaylists()
{
    QPointer<PlaylistsModel> self(this);
    // Example: reload 3 is still waiting when a change starts reload 4; when 3 is done it finds
    // m_reloads at 4 and drops its rows, which may predate the change.
    const int reload = ++m_reloads;
    auto reading = m_database.getAllPlaylists();
    const QList<Playlists> playlists = co_await std::move(reading);
    if (!self)
        co_return;

    // Every count and cover is asked for at once; the database answers them in order.
    QList<QFuture<int>> counts;
    QList<QFuture<QString>> covers;
    // The database is reached through this object only here, straight after the check. The loop
    // further down awaits local futures, so it can run on even if this object is destroyed
    // meanwhile.
    for (const Playlists &playlist : playlists) {
        counts.append(m_database.getPlaylistsMediaCount(playlist.id));
        covers.append(m_database.getPlayListFirstMediaThumbnail(playlist.id));
    }
    QList<Row> rows;
    rows.reserve(playlists.size());
    for (qsizetype i = 0; i < playlists.size(); ++i) {
        Row row{playlists[i], 0, u""_s};
        // A count or cover that cannot be read shows as none.
        try {
            row.itemCount = co_await counts[i];
        } catch (const std::exception &error) {
            // Keeps a failed count apart from a playlist that really has 0 items.
            row.itemCount = -1;
            qCWarning(lcPlaylists) << "counting the items of playlist" << playlists[i].id << "failed:" << error.what();
        }
        try {
            const QString cover = co_await covers[i];
            row.cover = cover.isNull() ? u""_s : cover;
        } catch (const std::exception &error) {
            qCWarning(lcPlaylists) << "reading the cover of playlist" << playlists[i].id << "failed:" << error.what();
        }
        rows.append(std::move(row));
    }
    if (self && reload == m_reloads)
        setRows(std::move(rows));
}

// This and the three reads below pass the database's answer on. An error is thrown to whoever
// awaits them and does not go through failed().
QCoro::Task<QList<Media>> PlaylistsModel::getPlaylistsMedia(qint64 playlistId)
{
    auto reading = m_database.getAllPlaylistsMedia(playlistId);
    co_return co_await std::move(reading);
}

QCoro::Task<int> PlaylistsModel::getPlaylistMediaCount(qint64 playlistId)
{
    auto reading = m_database.getPlaylistsMediaCount(playlistId);
    co_return co_await std::move(reading);
}

QCoro::Task<QString> PlaylistsModel::getPlayListFirstMediaThumbnail(qint64 playlistId)
{
    auto reading = m_database.getPlayListFirstMediaThumbnail(playlistId);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> PlaylistsModel::isMediaAddedToPlaylist(Media media, qint64 playlistId)
{
    auto reading = m_database.isMediaAddedToPlaylist(media, playlistId);
    co_return co_await std::move(reading);
}

// --- changing; each ends by starting a reload

QCoro::Task<> PlaylistsModel::createPlaylist(QString title, QString type)
{
    QPointer<PlaylistsModel> self(this);
    auto creating = m_database.newPlaylist(title, type);
    co_await std::move(creating);
    // Reached only when the write succeeded, as a failure throws at the co_await. The reload gets
    // its own report() instead of being awaited, so its failure is not taken for one of the
    // change, and the caller's task ends with the write.
    if (self)
        report(getPlaylists(), "reloading the playlists");
}

QCoro::Task<> PlaylistsModel::addMediaToPlaylist(Media media, qint64 playlistId)
{
    QPointer<PlaylistsModel> self(this);
    // Adds without looking for the item first; callers that must avoid duplicates ask before, as
    // addMediaListToPlaylist() does.
    auto adding = m_database.addMediaToPlaylists(media, playlistId);
    co_await std::move(adding);
    if (self)
        report(getPlaylists(), "reloading the playlists");
}

QCoro::Task<> PlaylistsModel::addMediaListToPlaylist(QList<Media> list, qint64 playlistId)
{
    QPointer<PlaylistsModel> self(this);
    // `list` is the coroutine's own copy, so the reference to an item stays valid across the
    // waits.
    for (const Media &media : list) {
        // Each check waits for the insert before it, so an item listed twice is added once.
        auto checking = m_database.isMediaAddedToPlaylist(media, playlistId);
        const bool added = co_await std::move(checking);
        // Checked after each wait, because the next step reaches the database through this object.
        if (!self)
            co_return;
        if (!added) {
            auto adding = m_database.addMediaToPlaylists(media, playlistId);
            co_await std::move(adding);
            if (!self)
                co_return;
        }
    }
    // One reload for the whole list, not one for each item.
    report(getPlaylists(), "reloading the playlists");
}

QCoro::Task<> PlaylistsModel::deleteMediaFromPlaylist(Media media, qint64 playlistId)
{
    // The removal is queued ahead of everything asked after it, the reload included.
    m_database.removeMediaFromPlaylist(media, playlistId);
    report(getPlaylists(), "reloading the playlists");
    // The reload above renews only the list of playlists; this event makes an open playlist screen
    // read its items again.
    m_bus.fire(OnPlaylistMediaDeleted{});
    // Makes this a coroutine although it waits for nothing, so report() can take it like the other
    // changes.
    co_return;
}

QCoro::Task<> PlaylistsModel::reOrderPlaylist(qint64 playlistId, QList<Media> list)
{
    QPointer<PlaylistsModel> self(this);
    // Takes the full list in its new order, not a single move. If it throws, the error goes to the
    // caller; the playlist screen then reads its items again.
    auto writing = m_database.replacePlaylistsMedia(playlistId, list);
    co_await std::move(writing);
    if (self)
        report(getPlaylists(), "reloading the playlists");
}

QCoro::Task<> PlaylistsModel::deletePlaylists(qint64 playlistId)
{
    QPointer<PlaylistsModel> self(this);
    auto deleting = m_database.deletePlaylistWithMedia(playlistId);
    co_await std::move(deleting);
    if (self)
        report(getPlaylists(), "reloading the playlists");
}

QCoro::Task<> PlaylistsModel::deletePlaylistsMediaList(qint64 playlistId)
{
    m_database.deletePlaylistsMedia(playlistId);
    report(getPlaylists(), "reloading the playlists");
    co_return;
}

// --- for the screens

QCoro::Task<> PlaylistsModel::report(QCoro::Task<> change, const char *what)
{
    QPointer<PlaylistsModel> self(this);
    try {
        // The task is already running when it is passed in; awaiting it here brings out its
        // exception, which ends in this function. `what` is kept as a bare pointer across the
        // wait, so it must be a string literal or live as long.
        co_await std::move(change);
    } catch (const std::exception &error) {
        qCWarning(lcPlaylists) << what << "failed:" << error.what();
        // The log line above needs no member, but the signal does, so it is left out when the
        // model is gone.
        if (self)
            emit self->failed(QString::fromUtf8(error.what()));
    }
}

void PlaylistsModel::newPlaylist(const QString &title, const QString &type)
{
    // The task returned by report() is dropped on purpose here and in the functions below; the
    // coroutine keeps itself alive until it ends.
    report(createPlaylist(title, type), "creating a playlist");
}

void PlaylistsModel::addToPlaylist(const QVariant &media, qint64 playlistId)
{
    // A value that holds no Media is ignored, without failed().
    if (media.canConvert<Media>())
        report(addMediaToPlaylist(media.value<Media>(), playlistId), "adding to a playlist");
}

void PlaylistsModel::addListToPlaylist(const QVariantList &list, qint64 playlistId)
{
    QList<Media> items;
    // Entries that hold no Media are skipped, and the rest are still added in their order.
    for (const QVariant &entry : list)
        if (entry.canConvert<Media>())
            items.append(entry.value<Media>());
    report(addMediaListToPlaylist(items, playlistId), "adding to a playlist");
}

void PlaylistsModel::removeFromPlaylist(const QVariant &media, qint64 playlistId)
{
    if (media.canConvert<Media>())
        report(deleteMediaFromPlaylist(media.value<Media>(), playlistId), "removing from a playlist");
}

void PlaylistsModel::emptyPlaylist(qint64 playlistId)
{
    report(deletePlaylistsMediaList(playlistId), "emptying a playlist");
}

void PlaylistsModel::deletePlaylist(qint64 playlistId)
{
    report(deletePlaylists(playlistId), "deleting a playlist");
}

void PlaylistsModel::deletePlaylistEverywhere(qint64 playlistId)
{
    report(deletePlaylists(playlistId), "deleting a playlist");
    // Runs independently of the deletion above: neither waits for the other, and each reports its
    // own failure.
    report(forgetBackedUpPlaylist(playlistId), "looking for the stored user");
}

QCoro::Task<> PlaylistsModel::forgetBackedUpPlaylist(qint64 playlistId)
{
    QPointer<PlaylistsModel> self(this);
    auto reading = m_database.getUserData();
    const std::optional<Userdata> user = co_await std::move(reading);
    // Without a stored user there is no e-mail to name the account by, so no request goes out.
    if (!self || !user)
        co_return;
    Utility::processonserver(m_service,
                             OrderedJsonObject().add(u"email", user->email).add(u"type", u"playlist"_s).add(u"itmid", playlistId));
}

void PlaylistsModel::askIsMediaAdded(const QVariant &media, qint64 playlistId, QObject *context, QJSValue callback)
{
    // In these cases the callback is not called at all.
    if (!media.canConvert<Media>() || !callback.isCallable())
        return;
    // Nothing is captured: the future, the guarded context and the callback are parameters, which
    // the coroutine keeps after this function and its lambda are gone.
    auto asking = [](QFuture<bool> reading, QPointer<QObject> context, QJSValue callback) -> QCoro::Task<> {
        // Stays false when the lookup fails, so the callback gets an answer in that case too.
        bool added = false;
        try {
            added = co_await reading;
        } catch (const std::exception &error) {
            qCWarning(lcPlaylists) << "looking for an item in a playlist failed:" << error.what();
        }
        // The callback is dropped once `context` has been destroyed, as it may use what went with
        // it.
        if (context)
            callback.call({added});
    };
    asking(m_database.isMediaAddedToPlaylist(media.value<Media>(), playlistId), context, callback);
}
