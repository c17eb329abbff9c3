/*
 * Holds one playlist's items for a screen: a load reads them through the shared playlists model,
 * and a drop moves the row in memory first and stores the new order afterwards. Loads and reorders
 * share one counter, so a read that ends after a newer load or a reorder has begun is thrown away.
 * Setting the playlist only stores it; the items follow with the next load.
 */
#include "PlaylistMediaScreenModel.h"

#include "app/AppRegistry.h"
#include "app/EventBus.h"
#include "providers/PlaylistsModel.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcPlaylists) // the playlists model's

PlaylistMediaScreenModel::PlaylistMediaScreenModel(QObject *parent)
    : PlaylistMediaScreenModel(AppRegistry::instance()->playlistsModel(), AppRegistry::instance()->eventBus(), parent)
{
}

PlaylistMediaScreenModel::PlaylistMediaScreenModel(PlaylistsModel &playlists, EventBus &bus, QObject *parent)
    : QObject(parent)
    , m_playlists(playlists)
    , m_items(new MediaListModel(this))
{
    bus.on<OnPlaylistMediaDeleted>(this, [this](const OnPlaylistMediaDeleted &) { getPlaylists(); });
    bus.on<OnPlaylistItemDownloaded>(this, [this](const OnPlaylistItemDownloaded &event) {
        if (event.playlistId == m_playlist.id)
            getPlaylists();
    });
    // After a zero delay: once the screen's first frame is out.
    QTimer::singleShot(0, this, [this] { getPlaylists(); });
}

void PlaylistMediaScreenModel::setPlaylist(const Playlists &playlist)
{
    if (playlist == m_playlist)
        return;
    m_playlist = playlist;
    emit playlistChanged();
}

void PlaylistMediaScreenModel::setPlaylistValue(const QVariant &value)
{
    if (value.canConvert<Playlists>())
        setPlaylist(value.value<Playlists>());
}

QCoro::Task<> PlaylistMediaScreenModel::getPlaylists()
{
    QPointer<PlaylistMediaScreenModel> self(this);
    // Example: load 1 is waiting when a reorder raises m_loads to 2; load 1 then finds 1 != 2 and
    // leaves the new order alone.
    const int load = ++m_loads;
    const qint64 id = m_playlist.id;
    QList<Media> items;
    try {
        auto reading = m_playlists.getPlaylistsMedia(id);
        items = co_await std::move(reading);
    } catch (const std::exception &error) {
        // Only locals are used here, since the screen may be gone; otherwise its items and
        // m_loaded stay as they were.
        qCWarning(lcPlaylists) << "reading playlist" << id << "failed:" << error.what();
        co_return;
    }
    if (!self || load != m_loads)
        co_return;
    m_items->setItems(items);
    if (!items.isEmpty())
        m_thumbnail = items.first().coverPhoto.isNull() ? QStringLiteral("") : items.first().coverPhoto;
    m_loaded = true;
    emit changed();
}

void PlaylistMediaScreenModel::reorder(int from, int to)
{
    // Taking the row out moves the gaps after it down by one: row 1 dropped into gap 4 ends up as
    // row 3.
    if (from < to)
        --to;
    if (!m_items->moveItem(from, to))
        return;
    // A load under way would bring back the order it read.
    ++m_loads;
    emit changed();
    writeOrder(m_items->items());
}

QCoro::Task<> PlaylistMediaScreenModel::writeOrder(QList<Media> items)
{
    QPointer<PlaylistMediaScreenModel> self(this);
    // Taken before the wait, so the warning names the playlist that was written even if another
    // has been set since.
    const qint64 id = m_playlist.id;
    try {
        auto writing = m_playlists.reOrderPlaylist(id, std::move(items));
        co_await std::move(writing);
    } catch (const std::exception &error) {
        // The stored order is unchanged: show it again.
        qCWarning(lcPlaylists) << "reordering playlist" << id << "failed:" << error.what();
        if (self)
            self->getPlaylists();
    }
}
