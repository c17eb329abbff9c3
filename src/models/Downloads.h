#pragma once

#include "Media.h"

#include <QDateTime>

// A downloaded or downloading item: the Media fields plus progress, time stamp and state.
// Before its download starts `streamUrl` is the network address to fetch; afterwards it is
// the file name inside the media folder and `downloadUrl` holds the network address.
struct Downloads : public Media
{
    Q_GADGET
    Q_PROPERTY(QVariant progress READ progressValue)
    Q_PROPERTY(QVariant timeStamp READ timeStampValue)
    Q_PROPERTY(QString taskId MEMBER taskId)
    Q_PROPERTY(Status status MEMBER status)

public:
    enum class Status { Queued, Started, Paused, Resumed, Cancelled, Finished };
    Q_ENUM(Status)

    std::optional<qint64> progress;  // percent received, 0..100
    std::optional<qint64> timeStamp; // microseconds since the epoch when requested
    QString taskId;
    Status status = Status::Finished; // not stored: every stored download is finished

    static Downloads fromMap(const QVariantMap &row);

    // The record of a new download of `media`, freezing the stream, lyrics and chords given
    // (the variant being shown); `playlistId` names the playlist it was started from, if any.
    static Downloads mapCurrentDownloadMedia(const Media &media, const QString &streamUrl,
                                             const QString &lyrics, const QString &chord,
                                             std::optional<qint64> playlistId,
                                             const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The record with which a finished download is played.
    static Media mapMediaFromDownload(const Downloads &download);
    // Play queues and add-to-playlist selections built from downloads (the remote flag is kept).
    static QList<Media> mapMediaListFromDownloadList(const QList<Downloads> &downloads);
    static QList<Media> mapPlaylistMediaListFromDownloadList(const QList<Downloads> &downloads);

    static const QStringList downloadscolumns;
    static const std::vector<ColumnField<Downloads>> &columnFields();

    bool operator==(const Downloads &) const = default;

private:
    QVariant progressValue() const;
    QVariant timeStampValue() const;
};

Q_DECLARE_METATYPE(Downloads)
