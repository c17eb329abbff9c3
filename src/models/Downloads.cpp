/*
 * Builds download records from stored rows or from a playing item, and turns them back into plain
 * Media for playback and queues. One column table, made by weaving extra columns into Media's
 * list, drives both the row reader and the column names.
 */
#include "Downloads.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList names(const std::vector<ColumnField<Downloads>> &fields)
{
    QStringList out;
    for (const auto &field : fields)
        out.append(QLatin1String(field.name));
    return out;
}

// Slices off the download's own fields. `http` is left as it was, so mapMediaFromDownload clears
// it afterwards while the list functions do not.
Media copyAsMedia(const Downloads &download)
{
    Media media = static_cast<const Media &>(download);
    media.canDownload = false;
    media.playlistId = 0;
    return media;
}

} // namespace

const std::vector<ColumnField<Downloads>> &Downloads::columnFields()
{
    // Built on first use, so the static `downloadscolumns` below can call it during start-up
    // whatever the order of initialisation between source files.
    static const std::vector<ColumnField<Downloads>> fields = [] {
        const auto &media = Media::mediaColumnFields();
        std::vector<ColumnField<Downloads>> out;
        out.push_back({"id", &Downloads::id});
        // The bookmarks columns, with the download's own three between duration and commentsCount.
        for (const auto &field : media) {
            // The match is by name: without a "commentsCount" column in Media's list, these three
            // would be left out with no error.
            if (qstrcmp(field.name, "commentsCount") == 0) {
                out.push_back({"timeStamp", &Downloads::timeStamp});
                out.push_back({"progress", &Downloads::progress});
                out.push_back({"taskId", &Downloads::taskId});
            }
            out.push_back(ColumnField<Downloads>::inherited(field));
        }
        return out;
    }();
    return fields;
}

const QStringList Downloads::downloadscolumns = names(Downloads::columnFields());

Downloads Downloads::fromMap(const QVariantMap &row)
{
    Downloads download;
    ColumnFields::read(download, row, columnFields());
    // Neither the state nor the playlist has a column, so both are fixed here.
    download.status = Status::Finished;
    download.playlistId.reset();
    return download;
}

Downloads Downloads::mapCurrentDownloadMedia(const Media &media, const QString &streamUrl, const QString &lyrics,
                                             const QString &chord, std::optional<qint64> playlistId,
                                             const QDateTime &now)
{
    // The same single-variant copy a playlist gets, but kept on this device.
    Downloads d;
    // Replaces every inherited field, so it must come before the overrides; run later, it would
    // set `canDownload` and `http` back to true.
    static_cast<Media &>(d) = Media::mapCurrentPlaylistMedia(media, streamUrl, lyrics, chord);
    d.canDownload = false;
    d.http = false;
    d.playlistId = playlistId;
    // Milliseconds to microseconds: 1500 becomes 1500000.
    d.timeStamp = now.toMSecsSinceEpoch() * 1000;
    d.progress = 0;
    d.taskId = u""_s;
    d.status = Status::Finished;
    return d;
}

Media Downloads::mapMediaFromDownload(const Downloads &download)
{
    Media media = copyAsMedia(download);
    media.http = false;
    return media;
}

QList<Media> Downloads::mapMediaListFromDownloadList(const QList<Downloads> &downloads)
{
    QList<Media> list;
    list.reserve(downloads.size());
    for (const Downloads &download : downloads)
        list.append(copyAsMedia(download));
    return list;
}

QList<Media> Downloads::mapPlaylistMediaListFromDownloadList(const QList<Downloads> &downloads)
{
    return mapMediaListFromDownloadList(downloads);
}

QVariant Downloads::progressValue() const { return progress ? QVariant(*progress) : QVariant(); }
QVariant Downloads::timeStampValue() const { return timeStamp ? QVariant(*timeStamp) : QVariant(); }
