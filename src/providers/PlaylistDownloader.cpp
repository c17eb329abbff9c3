/*
 * Turns a playlist into a list of followed items and works out each one's state from the
 * downloads' rows. downloadAll() builds the list and starts what still streams; from then on
 * update(), run by the downloads model's signals, moves items between waiting, done and failed,
 * and retry() puts a failed one back to waiting. Done is final until the next downloadAll().
 * Counts and byte sums are computed from the list on request.
 */
#include "PlaylistDownloader.h"

#include "app/AppRegistry.h"
#include "downloads/DownloadRequest.h"
#include "models/MediaListModel.h"
#include "providers/DownloadsModel.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

PlaylistDownloader::PlaylistDownloader(QObject *parent)
    : PlaylistDownloader(AppRegistry::instance()->downloadsModel(), parent)
{
}

PlaylistDownloader::PlaylistDownloader(DownloadsModel &downloads, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
{
    // Progress, states and failures all show as changes of the downloads' rows.
    connect(&downloads, &DownloadsModel::changed, this, &PlaylistDownloader::update);
    connect(&downloads, &QAbstractItemModel::dataChanged, this, &PlaylistDownloader::update);
    connect(&downloads, &QAbstractItemModel::rowsRemoved, this, &PlaylistDownloader::update);
    connect(&downloads, &QAbstractItemModel::modelReset, this, &PlaylistDownloader::update);
}

bool PlaylistDownloader::isDownloadable(const Media &media)
{
    static const QStringList streamedVideos = {u"youtube_video"_s, u"m3u8_video"_s, u"mpd_video"_s};
    if (media.streamUrl.isEmpty())
        return false;
    // Audio downloads as from the player, whatever the row's flag: playlist rows rewritten by
    // the database say "no download" for every item.
    if (media.mediaType.toLower() != "video"_L1)
        return true;
    // A flag that is not set counts as permission; the three streamed kinds are refused whatever
    // it says.
    return media.canDownload.value_or(true) && !streamedVideos.contains(media.videoType);
}

void PlaylistDownloader::downloadAll(MediaListModel *items, qint64 playlistId)
{
    // Rebuilding the list while items wait would lose track of them.
    if (!items || running())
        return;
    m_items.clear();
    m_streamOnly = 0;
    m_playlistId = playlistId;
    m_announced = false;
    QList<Item> toStart;
    for (const Media &media : items->items()) {
        // An item with http unset counts as streaming.
        const bool local = !media.http.value_or(true);
        if (!local && !isDownloadable(media)) {
            ++m_streamOnly;
            continue;
        }
        // A local copy is known by the address it came from.
        const QString url = local ? media.downloadUrl : media.streamUrl;
        const bool listed = std::any_of(m_items.cbegin(), m_items.cend(), [&](const Item &item) { return item.url == url; });
        if (listed)
            continue; // the same stream twice in the playlist: one file
        m_items.append({media, url, local ? State::Done : State::Waiting});
        // Only collected here: a row change signalled by start() runs update(), which has to see
        // the whole list, or it could find all items so far done and emit allDone() too early.
        if (!local)
            toStart.append(m_items.last());
    }
    for (const Item &item : std::as_const(toStart))
        start(item);
    // Needed when nothing had to start: with three local items done() and total() are both 3, and
    // allDone() goes out at once.
    update();
}

void PlaylistDownloader::start(const Item &item)
{
    m_downloads.initDownloads(Downloads::mapCurrentDownloadMedia(item.media, item.media.streamUrl, item.media.lyrics,
                                                                 item.media.chord, m_playlistId));
}

void PlaylistDownloader::retry(const QString &url)
{
    for (Item &item : m_items) {
        if (item.url != url || item.state != State::Failed)
            continue;
        item.state = State::Waiting;
        item.message.clear();
        m_announced = false;
        const auto row = std::find_if(m_downloads.downloads().cbegin(), m_downloads.downloads().cend(),
                                      [&](const Downloads &entry) { return entry.downloadUrl == url; });
        // With its row and its request still there the transfer is resumed; otherwise it starts
        // anew.
        if (row != m_downloads.downloads().cend() && m_downloads.requestFor(url)) {
            m_downloads.resumeAt(int(row - m_downloads.downloads().cbegin()));
        } else {
            // Until the new row appears, a missing one must not be read as a deletion.
            item.seen = false;
            start(item);
        }
    }
    update();
}

void PlaylistDownloader::update()
{
    if (m_items.isEmpty()) {
        emit changed();
        return;
    }
    // Pointers into the downloads' list, good only for this pass, so the map is rebuilt each time.
    QHash<QString, const Downloads *> rows;
    for (const Downloads &entry : m_downloads.downloads())
        rows.insert(entry.downloadUrl, &entry);
    for (Item &item : m_items) {
        if (item.state == State::Done)
            continue;
        const Downloads *row = rows.value(item.url);
        if (!row) {
            // Its row went while it was followed: the user deleted it.
            if (item.seen && item.state == State::Waiting) {
                item.state = State::Failed;
                item.message = u"Download cancelado"_s;
            }
            continue;
        }
        item.seen = true;
        const auto request = m_downloads.requestFor(item.url);
        // While no total is known, or once the request is gone, the last figures stand.
        if (request && request->bytesTotal() > 0) {
            item.received = request->bytesReceived();
            item.size = request->bytesTotal();
        }
        // A new row reads "finished" until its transfer's first state arrives; the transfer
        // is let go of once its file is stored and the playlist's rows point at it.
        if (row->status == Downloads::Status::Finished && !request) {
            item.state = State::Done;
            // The last progress report may have fallen short of the size; this brings the sums to
            // the full amount.
            item.received = item.size;
            continue;
        }
        const QString failure = m_downloads.failureFor(item.url);
        if (!failure.isEmpty()) {
            item.state = State::Failed;
            item.message = failure;
        } else if (item.state == State::Failed && row->status != Downloads::Status::Cancelled) {
            item.state = State::Waiting; // tried again from the downloads' screen
        }
    }
    emit changed();
    // One failed item of five leaves 4 == 5 false, so allDone() waits for its retry; m_announced,
    // set before the signal, keeps later updates from repeating it.
    if (!m_announced && done() == total()) {
        m_announced = true;
        emit allDone();
    }
}

bool PlaylistDownloader::running() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) { return item.state == State::Waiting; });
}

int PlaylistDownloader::done() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &item) { return item.state == State::Done; }));
}

qint64 PlaylistDownloader::bytesReceived() const
{
    // Items that were local from the start hold 0, so both byte sums cover the downloads alone.
    qint64 sum = 0;
    for (const Item &item : m_items)
        sum += item.received;
    return sum;
}

qint64 PlaylistDownloader::bytesTotal() const
{
    qint64 sum = 0;
    for (const Item &item : m_items)
        sum += item.size;
    return sum;
}

QVariantList PlaylistDownloader::failures() const
{
    QVariantList out;
    for (const Item &item : m_items) {
        if (item.state == State::Failed)
            out.append(QVariantMap{{u"url"_s, item.url}, {u"title"_s, item.media.title}, {u"message"_s, item.message}});
    }
    return out;
}
