/*
 * Converts media items between the service's JSON, backup JSON, table rows and the in-memory
 * record. One shared table pairs JSON keys with text members, for catalogue decoding and backup
 * writing; another pairs column names with members, for reading rows, refreshing them and listing
 * columns. Backup entries have a full and a short form, and the "itmhttp" value written with them
 * picks the decoder on the way back. A decoder raises on the first bad field, so a partly filled
 * record is not returned.
 */
#include "Media.h"

#include "FormatError.h"
#include "JsonArrays.h"
#include "JsonFields.h"
#include "service/OrderedJsonObject.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The seven transposed members of each family, in declared order.
constexpr std::array<QString Media::*, 7> transposedStreams = {
    &Media::stream_url_minus_four, &Media::stream_url_minus_three, &Media::stream_url_minus_two,
    &Media::stream_url_minus_one,  &Media::stream_url_plus_three,  &Media::stream_url_plus_two,
    &Media::stream_url_plus_one};
constexpr std::array<QString Media::*, 7> transposedLyrics = {
    &Media::lyrics_minus_four, &Media::lyrics_minus_three, &Media::lyrics_minus_two, &Media::lyrics_minus_one,
    &Media::lyrics_plus_three, &Media::lyrics_plus_two,    &Media::lyrics_plus_one};
// A chord variant listed in jsonTexts but not here would slip past isStreamOrChord into the short
// backup form.
constexpr std::array<QString Media::*, 7> transposedChords = {
    &Media::chord_minus_four, &Media::chord_minus_three, &Media::chord_minus_two, &Media::chord_minus_one,
    &Media::chord_plus_three, &Media::chord_plus_two,    &Media::chord_plus_one};

struct JsonText
{
    QLatin1StringView key;
    QString Media::*member;
};

// Text members and the catalogue keys that fill them. The transposed keys are numbered
// "source1".."source3" for -3..-1, "source4".."source6" for +1..+3 and "source7" for -4.
const std::array<JsonText, 23> jsonTexts = {{
    {"category"_L1, &Media::category},
    {"title"_L1, &Media::title},
    {"cover_photo"_L1, &Media::coverPhoto},
    {"type"_L1, &Media::mediaType},
    {"video_type"_L1, &Media::videoType},
    {"description"_L1, &Media::description},
    {"download_url"_L1, &Media::downloadUrl},
    {"stream"_L1, &Media::streamUrl},
    {"source7"_L1, &Media::stream_url_minus_four},
    {"source1"_L1, &Media::stream_url_minus_three},
    {"source2"_L1, &Media::stream_url_minus_two},
    {"source3"_L1, &Media::stream_url_minus_one},
    {"source4"_L1, &Media::stream_url_plus_one},
    {"source5"_L1, &Media::stream_url_plus_two},
    {"source6"_L1, &Media::stream_url_plus_three},
    {"chord"_L1, &Media::chord},
    {"chord7"_L1, &Media::chord_minus_four},
    {"chord1"_L1, &Media::chord_minus_three},
    {"chord2"_L1, &Media::chord_minus_two},
    {"chord3"_L1, &Media::chord_minus_one},
    {"chord4"_L1, &Media::chord_plus_one},
    {"chord5"_L1, &Media::chord_plus_two},
    {"chord6"_L1, &Media::chord_plus_three},
}};

// Tells which jsonTexts entries the short backup form leaves out. The main `streamUrl` gives false
// here, so toBackupJson tests it separately.
bool isStreamOrChord(QString Media::*member)
{
    return member == &Media::chord || std::find(transposedStreams.cbegin(), transposedStreams.cend(), member) != transposedStreams.cend()
           || std::find(transposedChords.cbegin(), transposedChords.cend(), member) != transposedChords.cend();
}

// An empty optional becomes an invalid QVariant, so an unknown count stays distinct from a count
// of 0.
QVariant optionalValue(const auto &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QStringList columnNames(QStringList leading)
{
    for (const auto &field : Media::mediaColumnFields())
        leading.append(QLatin1String(field.name));
    return leading;
}

} // namespace

// Built on the first call, because static initialisers here and in Downloads.cpp use it and the
// order between source files is not defined. `id` and `playlistId` are absent, so users of the
// list handle them separately. Downloads finds "commentsCount" by name to place its own columns.
const std::vector<ColumnField<Media>> &Media::mediaColumnFields()
{
    static const std::vector<ColumnField<Media>> fields = {
        {"category", &Media::category},
        {"title", &Media::title},
        {"coverPhoto", &Media::coverPhoto},
        {"mediaType", &Media::mediaType},
        {"videoType", &Media::videoType},
        {"description", &Media::description},
        {"downloadUrl", &Media::downloadUrl},
        {"canDownload", &Media::canDownload},
        {"userLiked", &Media::userLiked},
        {"http", &Media::http},
        {"duration", &Media::duration},
        {"commentsCount", &Media::commentsCount},
        {"likesCount", &Media::likesCount},
        {"streamUrl", &Media::streamUrl},
        {"viewsCount", &Media::viewsCount},
        {"stream_url_minus_four", &Media::stream_url_minus_four},
        {"stream_url_minus_three", &Media::stream_url_minus_three},
        {"stream_url_minus_two", &Media::stream_url_minus_two},
        {"stream_url_minus_one", &Media::stream_url_minus_one},
        {"stream_url_plus_three", &Media::stream_url_plus_three},
        {"stream_url_plus_two", &Media::stream_url_plus_two},
        {"stream_url_plus_one", &Media::stream_url_plus_one},
        {"lyrics", &Media::lyrics},
        {"lyrics_minus_four", &Media::lyrics_minus_four},
        {"lyrics_minus_three", &Media::lyrics_minus_three},
        {"lyrics_minus_two", &Media::lyrics_minus_two},
        {"lyrics_minus_one", &Media::lyrics_minus_one},
        {"lyrics_plus_three", &Media::lyrics_plus_three},
        {"lyrics_plus_two", &Media::lyrics_plus_two},
        {"lyrics_plus_one", &Media::lyrics_plus_one},
        {"chord", &Media::chord},
        {"chord_minus_four", &Media::chord_minus_four},
        {"chord_minus_three", &Media::chord_minus_three},
        {"chord_minus_two", &Media::chord_minus_two},
        {"chord_minus_one", &Media::chord_minus_one},
        {"chord_plus_three", &Media::chord_plus_three},
        {"chord_plus_two", &Media::chord_plus_two},
        {"chord_plus_one", &Media::chord_plus_one},
    };
    return fields;
}

const QStringList Media::bookmarkscolumns = columnNames({u"id"_s});
const QStringList Media::playlistscolumns = columnNames({u"id"_s, u"playlistId"_s});

// Counts and duration must be present as integers, while texts may be missing. The two flags
// follow different rules: "can_download" means yes when 0, "user_liked" when its text form is
// "true".
Media Media::fromJson(const QJsonObject &object)
{
    Media media;
    media.id = JsonFields::integer(object, "id"_L1);
    media.duration = JsonFields::integer(object, "duration"_L1);
    media.commentsCount = JsonFields::integer(object, "comments_count"_L1);
    media.likesCount = JsonFields::integer(object, "likes_count"_L1);
    media.viewsCount = JsonFields::integer(object, "views_count"_L1);
    // A missing or null key gives 0, so the optional is filled either way.
    media.playlistId = JsonFields::integerOr(object, "playlistid"_L1, 0);
    media.canDownload = JsonFields::flag(object, "can_download"_L1);
    media.userLiked = JsonFields::trueText(object, "user_liked"_L1);
    for (const auto &[key, member] : jsonTexts)
        media.*member = JsonFields::text(object, key);
    // The lyrics do not change with the key: every version shows the same text.
    media.lyrics = JsonFields::text(object, "lyricsnochords"_L1);
    for (auto member : transposedLyrics)
        media.*member = media.lyrics;
    media.http = true;
    return media;
}

QList<Media> Media::listFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &Media::fromJson);
}

Media Media::fromBackupJson(const QJsonObject &object)
{
    // A missing or malformed "itmhttp" raises before either decoder runs.
    const bool catalogueItem = JsonFields::integer(object, "itmhttp"_L1) == 0;
    return catalogueItem ? fromJson(object) : fromDownloadedJson(object);
}

// Reads the short form, which carries one stream, one lyrics text and one chords text under "itm"
// keys. Numbers and flags follow the same rules as in fromJson, so a missing count raises here
// too.
Media Media::fromDownloadedJson(const QJsonObject &object)
{
    Media media;
    media.id = JsonFields::integer(object, "id"_L1);
    media.playlistId = JsonFields::integerOr(object, "playlistid"_L1, 0);
    media.category = JsonFields::text(object, "category"_L1);
    media.title = JsonFields::text(object, "title"_L1);
    media.coverPhoto = JsonFields::text(object, "cover_photo"_L1);
    media.mediaType = JsonFields::text(object, "type"_L1);
    media.videoType = JsonFields::text(object, "video_type"_L1);
    media.description = JsonFields::text(object, "description"_L1);
    media.downloadUrl = JsonFields::text(object, "download_url"_L1);
    media.canDownload = JsonFields::flag(object, "can_download"_L1);
    media.userLiked = JsonFields::trueText(object, "user_liked"_L1);
    media.duration = JsonFields::integer(object, "duration"_L1);
    media.commentsCount = JsonFields::integer(object, "comments_count"_L1);
    media.likesCount = JsonFields::integer(object, "likes_count"_L1);
    media.streamUrl = JsonFields::text(object, "itmlink"_L1);
    media.viewsCount = JsonFields::integer(object, "views_count"_L1);
    media.lyrics = JsonFields::text(object, "itmlyrics"_L1);
    media.chord = JsonFields::text(object, "itmchord"_L1);
    // "itmlink" holds a network address, so the item counts as remote even if the entry was
    // written from a local copy.
    media.http = true;
    for (const auto &family : {transposedStreams, transposedLyrics, transposedChords})
        for (auto member : family)
            media.*member = u""_s;
    return media;
}

QByteArray Media::toBackupJson() const
{
    // A null text goes out as JSON null, which JsonFields::text reads back as a null QString.
    const auto text = [](const QString &value) { return value.isNull() ? QJsonValue() : QJsonValue(value); };
    // The decoders raise on a null number, so an empty optional must go out as an integer.
    const auto number = [](const std::optional<qint64> &value) { return QJsonValue(value.value_or(0)); };
    // A local copy names its file in `streamUrl`; elsewhere it streams from `downloadUrl`.
    const QString network = http.value_or(true) ? streamUrl : downloadUrl;
    // This one variant decides the form for the whole item; the other transposed streams are not
    // looked at.
    const bool catalogueItem = !stream_url_plus_one.isEmpty();
    OrderedJsonObject object;
    // "can_download" is inverted to match JsonFields::flag: true is written as 0, false or absent
    // as 1. An absent flag therefore comes back as false, and an absent playlist as 0.
    object.add(u"id", id)
        .add(u"playlistid", playlistId.value_or(0))
        .add(u"itmhttp", catalogueItem ? 0 : 1)
        .add(u"duration", number(duration))
        .add(u"comments_count", number(commentsCount))
        .add(u"likes_count", number(likesCount))
        .add(u"views_count", number(viewsCount))
        .add(u"can_download", canDownload.value_or(false) ? 0 : 1)
        .add(u"user_liked", userLiked.value_or(false) ? u"true"_s : u"false"_s);
    if (catalogueItem) {
        // Writes every key that fromJson reads through this table. Only the stream is swapped,
        // since a local copy's own value is just a file name.
        for (const auto &[key, member] : jsonTexts)
            object.add(QString(key), text(member == &Media::streamUrl ? network : this->*member));
        // The transposed lyrics are not written, as fromJson fills them again from this text.
        object.add(u"lyricsnochords", text(lyrics));
        return object.toJson();
    }
    // Of the 23 entries, the stream, the chords and the 7 variants of each are skipped, which
    // leaves 7, from "category" to "download_url".
    for (const auto &[key, member] : jsonTexts) {
        if (member == &Media::streamUrl || isStreamOrChord(member))
            continue;
        object.add(QString(key), text(this->*member));
    }
    return object.add(u"itmlink", text(network)).add(u"itmlyrics", text(lyrics)).add(u"itmchord", text(chord)).toJson();
}

Media Media::fromMap(const QVariantMap &row)
{
    static const std::vector<ColumnField<Media>> idField = {{"id", &Media::id}};
    static const std::vector<ColumnField<Media>> playlistField = {{"playlistId", &Media::playlistId}};
    Media media;
    ColumnFields::read(media, row, idField);
    ColumnFields::read(media, row, mediaColumnFields());
    // Bookmark and download rows have no such column; for them the optional stays empty.
    if (row.contains(u"playlistId"_s))
        ColumnFields::read(media, row, playlistField);
    return media;
}

// Copies field by field into a blank item, so a member added to Media is not carried over until it
// is listed here. Downloads::mapCurrentDownloadMedia starts from this result and then overrides
// the flags and the playlist.
Media Media::mapCurrentPlaylistMedia(const Media &media, const QString &url, const QString &lyrics,
                                     const QString &chords)
{
    Media copy;
    copy.id = media.id;
    copy.category = media.category;
    copy.title = media.title;
    copy.coverPhoto = media.coverPhoto;
    copy.mediaType = media.mediaType;
    copy.videoType = media.videoType;
    copy.description = media.description;
    copy.userLiked = media.userLiked;
    copy.duration = media.duration;
    copy.commentsCount = media.commentsCount;
    copy.likesCount = media.likesCount;
    copy.viewsCount = media.viewsCount;
    // Takes the item's main stream, not its `downloadUrl`. When `url` is a transposed version, the
    // copy therefore keeps both addresses.
    copy.downloadUrl = media.streamUrl;
    copy.canDownload = true;
    copy.http = true;
    copy.streamUrl = url;
    copy.lyrics = lyrics;
    copy.chord = chords;
    for (const auto &family : {transposedStreams, transposedLyrics})
        for (auto member : family)
            copy.*member = u""_s;
    copy.playlistId = 0;
    return copy;
}

QVariantMap Media::toMap3() const
{
    QVariantMap map;
    // Values and fields are matched by position, so both must come from the same column list.
    const QVariantList values = ColumnFields::values(*this, mediaColumnFields());
    const auto &fields = mediaColumnFields();
    for (size_t i = 0; i < fields.size(); ++i)
        map.insert(QLatin1String(fields[i].name), values[qsizetype(i)]);
    // Added by hand, since the shared columns do not include it.
    map.insert(u"id"_s, id);
    // Must follow the loop, because inserting again replaces the record's own flag values. The 1
    // stands for false, the same inverted sense as in JsonFields::flag.
    for (const char *flag : {"canDownload", "userLiked", "http"})
        map.insert(QLatin1String(flag), 1);
    return map;
}

QVariant Media::commentsCountValue() const { return optionalValue(commentsCount); }
QVariant Media::likesCountValue() const { return optionalValue(likesCount); }
QVariant Media::durationValue() const { return optionalValue(duration); }
QVariant Media::viewsCountValue() const { return optionalValue(viewsCount); }
QVariant Media::canDownloadValue() const { return optionalValue(canDownload); }
QVariant Media::httpValue() const { return optionalValue(http); }
QVariant Media::userLikedValue() const { return optionalValue(userLiked); }
QVariant Media::playlistIdValue() const { return optionalValue(playlistId); }
