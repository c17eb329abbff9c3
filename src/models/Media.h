#pragma once

#include "ColumnField.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// One playable catalogue item, audio or video, with its eight transpositions.
// Absent texts are null QStrings; absent numbers and flags are empty optionals.
struct Media
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QVariant commentsCount READ commentsCountValue)
    Q_PROPERTY(QVariant likesCount READ likesCountValue)
    Q_PROPERTY(QVariant duration READ durationValue)
    Q_PROPERTY(QVariant viewsCount READ viewsCountValue)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString coverPhoto MEMBER coverPhoto)
    Q_PROPERTY(QString mediaType MEMBER mediaType)
    Q_PROPERTY(QString videoType MEMBER videoType)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)
    Q_PROPERTY(QString streamUrl MEMBER streamUrl)
    Q_PROPERTY(QVariant canDownload READ canDownloadValue)
    Q_PROPERTY(QVariant http READ httpValue)
    Q_PROPERTY(QVariant userLiked READ userLikedValue)
    Q_PROPERTY(QVariant playlistId READ playlistIdValue)
    Q_PROPERTY(QString stream_url_minus_four MEMBER stream_url_minus_four)
    Q_PROPERTY(QString stream_url_minus_three MEMBER stream_url_minus_three)
    Q_PROPERTY(QString stream_url_minus_two MEMBER stream_url_minus_two)
    Q_PROPERTY(QString stream_url_minus_one MEMBER stream_url_minus_one)
    Q_PROPERTY(QString stream_url_plus_three MEMBER stream_url_plus_three)
    Q_PROPERTY(QString stream_url_plus_two MEMBER stream_url_plus_two)
    Q_PROPERTY(QString stream_url_plus_one MEMBER stream_url_plus_one)
    Q_PROPERTY(QString lyrics MEMBER lyrics)
    Q_PROPERTY(QString lyrics_minus_four MEMBER lyrics_minus_four)
    Q_PROPERTY(QString lyrics_minus_three MEMBER lyrics_minus_three)
    Q_PROPERTY(QString lyrics_minus_two MEMBER lyrics_minus_two)
    Q_PROPERTY(QString lyrics_minus_one MEMBER lyrics_minus_one)
    Q_PROPERTY(QString lyrics_plus_three MEMBER lyrics_plus_three)
    Q_PROPERTY(QString lyrics_plus_two MEMBER lyrics_plus_two)
    Q_PROPERTY(QString lyrics_plus_one MEMBER lyrics_plus_one)
    Q_PROPERTY(QString chord MEMBER chord)
    Q_PROPERTY(QString chord_minus_four MEMBER chord_minus_four)
    Q_PROPERTY(QString chord_minus_three MEMBER chord_minus_three)
    Q_PROPERTY(QString chord_minus_two MEMBER chord_minus_two)
    Q_PROPERTY(QString chord_minus_one MEMBER chord_minus_one)
    Q_PROPERTY(QString chord_plus_three MEMBER chord_plus_three)
    Q_PROPERTY(QString chord_plus_two MEMBER chord_plus_two)
    Q_PROPERTY(QString chord_plus_one MEMBER chord_plus_one)

public:
    qint64 id = 0;
    std::optional<qint64> commentsCount;
    std::optional<qint64> likesCount;
    std::optional<qint64> duration; // milliseconds
    std::optional<qint64> viewsCount;
    QString category;
    QString title;
    QString coverPhoto;
    QString mediaType; // "audio" or "video"
    QString videoType; // "mp4_video", "video_link", "mpd_video", "m3u8_video", "youtube_video"
    QString description;
    QString downloadUrl;
    QString streamUrl;
    std::optional<bool> canDownload;
    std::optional<bool> http; // true: lives on the content service; false: a local copy
    std::optional<bool> userLiked;
    std::optional<qint64> playlistId;
    QString stream_url_minus_four;
    QString stream_url_minus_three;
    QString stream_url_minus_two;
    QString stream_url_minus_one;
    QString stream_url_plus_three;
    QString stream_url_plus_two;
    QString stream_url_plus_one;
    QString lyrics;
    QString lyrics_minus_four;
    QString lyrics_minus_three;
    QString lyrics_minus_two;
    QString lyrics_minus_one;
    QString lyrics_plus_three;
    QString lyrics_plus_two;
    QString lyrics_plus_one;
    QString chord;
    QString chord_minus_four;
    QString chord_minus_three;
    QString chord_minus_two;
    QString chord_minus_one;
    QString chord_plus_three;
    QString chord_plus_two;
    QString chord_plus_one;

    // One item of a catalogue reply. Raises FormatError; never yields a partial record.
    static Media fromJson(const QJsonObject &object);
    // Every item of a reply list; one failing item fails the whole list.
    static QList<Media> listFromJson(const QJsonArray &array);
    // A playlist entry of a backup: a full catalogue item when "itmhttp" is 0,
    // otherwise the short form read by fromDownloadedJson.
    static Media fromBackupJson(const QJsonObject &object);
    static Media fromDownloadedJson(const QJsonObject &object);
    // The entry in the form fromBackupJson reads back, as compact JSON text: the full catalogue
    // item ("itmhttp" 0) when it has transpositions, else the short form ("itmhttp" 1) whose
    // "itmlink" is the network address (a local copy's `downloadUrl`). Absent numbers go as 0.
    QByteArray toBackupJson() const;
    // A row of the bookmarks, playlist items or downloads table.
    static Media fromMap(const QVariantMap &row);

    // A single-variant copy of the item as it is playing, for adding to a playlist.
    static Media mapCurrentPlaylistMedia(const Media &media, const QString &url,
                                         const QString &lyrics, const QString &chords);

    // The values that refresh every playlist row streaming from the same address;
    // the flags are all stored as false and the rows keep their playlist.
    QVariantMap toMap3() const;

    static const QStringList bookmarkscolumns;
    static const QStringList playlistscolumns;
    // The columns of the bookmarks table, from `category` on, in table order
    // (the playlist items table repeats them after `id` and `playlistId`).
    static const std::vector<ColumnField<Media>> &mediaColumnFields();

    bool operator==(const Media &) const = default;

private:
    QVariant commentsCountValue() const;
    QVariant likesCountValue() const;
    QVariant durationValue() const;
    QVariant viewsCountValue() const;
    QVariant canDownloadValue() const;
    QVariant httpValue() const;
    QVariant userLikedValue() const;
    QVariant playlistIdValue() const;
};

Q_DECLARE_METATYPE(Media)
