// A restore answer, as the backup screens read it, and the backup request's JSON texts made
// again from what was decoded: they must parse back to the same playlists and entries.

#include "FuzzCheck.h"
#include "models/FormatError.h"
#include "models/PlaylistsBackup.h"
#include "service/OrderedJsonObject.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parses JSON that the program itself wrote, so a syntax error or a top level other than an array
// is a failed check, not a refused input.
QJsonArray parsedArray(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && document.isArray());
    return document.array();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Wraps the fuzzer's bytes without copying them; they stay valid only for this call.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // Any text goes into a request as a JSON string that reads back as the same text.
    const QString text = QString::fromUtf8(body);
    // The brackets turn a bare JSON value into a whole document. The text a"b becomes ["a\"b"] and
    // must come back as one element. Invalid UTF-8 was already replaced while decoding, so decoded
    // texts are compared, not raw bytes.
    const QJsonArray one = parsedArray('[' + OrderedJsonObject::valueJson(text) + ']');
    FUZZ_CHECK(one.size() == 1 && one.first().toString() == text);

    PlaylistsBackup backup;
    try {
        backup = PlaylistsBackup::fromJson(body);
    } catch (const FormatError &) {
        // A refusal is a valid outcome; the text check above has run for such input as well.
        return 0;
    }
    // A second, independent parse supplies the expected counts, so an entry dropped silently is
    // noticed. A missing or non-array value counts as an empty list.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    FUZZ_CHECK(backup.playlists.size() == object.value("playlists"_L1).toArray().size());
    FUZZ_CHECK(backup.media.size() == object.value("media"_L1).toArray().size());

    QList<QVariantMap> playlists;
    for (const Playlists &playlist : backup.playlists)
        playlists.append({{u"playlistid"_s, playlist.id}, {u"type"_s, playlist.type}, {u"name"_s, playlist.title}});
    const QJsonArray sentPlaylists = parsedArray(PlaylistsBackup::playlistsJson(playlists));
    FUZZ_CHECK(sentPlaylists.size() == backup.playlists.size());
    for (qsizetype i = 0; i < sentPlaylists.size(); ++i) {
        const QJsonObject sent = sentPlaylists[i].toObject();
        // Together with the three lookups below, this rules out any additional key.
        FUZZ_CHECK(sent.size() == 3);
        // toInteger() reads the full 64-bit range, so large ids are compared exactly.
        FUZZ_CHECK(sent.value("playlistid"_L1).toInteger() == backup.playlists[i].id);
        FUZZ_CHECK(sent.value("name"_L1).toString() == backup.playlists[i].title);
        FUZZ_CHECK(sent.value("type"_L1).toString() == backup.playlists[i].type);
    }

    // An entry without a playlist id is sent with 0.
    QList<QVariantMap> entries;
    for (const Media &entry : backup.media)
        entries.append({{u"media"_s, entry.id}, {u"playlistid"_s, entry.playlistId.value_or(0)},
                        {u"itmhttp"_s, 1}, {u"itmlink"_s, entry.streamUrl}, {u"itmlyrics"_s, entry.lyrics},
                        {u"itmchord"_s, entry.chord}});
    const QJsonArray sentEntries = parsedArray(PlaylistsBackup::entriesJson(entries));
    FUZZ_CHECK(sentEntries.size() == backup.media.size());
    for (qsizetype i = 0; i < sentEntries.size(); ++i) {
        const QJsonObject sent = sentEntries[i].toObject();
        FUZZ_CHECK(sent.value("media"_L1).toInteger() == backup.media[i].id);
        // Nullness is compared separately because toString() gives an empty string for JSON null,
        // and QString's == treats null and empty as equal.
        FUZZ_CHECK(sent.value("itmlink"_L1).isNull() == backup.media[i].streamUrl.isNull());
        FUZZ_CHECK(sent.value("itmlink"_L1).toString() == backup.media[i].streamUrl);
        FUZZ_CHECK(sent.value("itmlyrics"_L1).toString() == backup.media[i].lyrics);
    }
    return 0;
}
