/*
 * Converts a single playlist to and from backup-shaped JSON, and writes M3U text. Reading leaves
 * parsing to PlaylistsBackup and then narrows the result to one playlist whose id each entry must
 * carry. Writing stamps that id on the entries, which is what lets the output pass the same check
 * when read back.
 */
#include "PlaylistFile.h"

#include "FormatError.h"
#include "PlaylistsBackup.h"
#include "service/OrderedJsonObject.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

PlaylistFile PlaylistFile::fromJson(const QByteArray &json)
{
    // Trimming makes a file of blanks or line breaks count as empty too, with its own message
    // instead of a JSON error.
    if (json.trimmed().isEmpty())
        throw FormatError(u"O arquivo está vazio."_s);
    PlaylistsBackup backup;
    try {
        backup = PlaylistsBackup::fromJson(json);
    } catch (const FormatError &) {
        // (parsed again only to say which fault it is)
        QJsonParseError parsing;
        // PlaylistsBackup raises the same type for both faults. Text such as [1] parses and gets
        // the message about the shape; a text cut off after {"playlists": gets the one about
        // invalid JSON.
        QJsonDocument::fromJson(json, &parsing);
        if (parsing.error != QJsonParseError::NoError)
            throw FormatError(u"O arquivo não é um JSON válido: pode estar incompleto ou corrompido."_s);
        throw FormatError(u"O arquivo não tem a forma de uma playlist exportada pelo Tonvela."_s);
    }
    if (backup.playlists.isEmpty())
        throw FormatError(u"O arquivo não contém nenhuma playlist."_s);
    if (backup.playlists.size() > 1)
        throw FormatError(u"O arquivo contém %1 playlists; importe uma de cada vez."_s.arg(backup.playlists.size()));
    PlaylistFile file{backup.playlists.first(), std::move(backup.media)};
    for (const Media &entry : std::as_const(file.entries)) {
        // An entry without a playlist id counts as 0, so beside playlist 7 it is refused like one
        // from playlist 8.
        if (entry.playlistId.value_or(0) != file.playlist.id)
            throw FormatError(u"O arquivo contém itens de outra playlist."_s);
    }
    return file;
}

QByteArray PlaylistFile::toJson() const
{
    QList<QByteArray> items;
    items.reserve(entries.size());
    for (Media entry : entries) {
        // The loop variable is a copy, so the id is written to the output without touching the
        // stored entries.
        entry.playlistId = playlist.id;
        items.append(entry.toBackupJson());
    }
    OrderedJsonObject object;
    // (a name or type that is the empty text stays one: null would not read back)
    const auto text = [](const QString &value) { return value.isNull() ? u""_s : value; };
    const QVariantMap row{{u"playlistid"_s, playlist.id}, {u"type"_s, text(playlist.type)}, {u"name"_s, text(playlist.title)}};
    object.addJson(u"playlists", PlaylistsBackup::playlistsJson({row}));
    object.addJson(u"media", OrderedJsonObject::arrayJson(items));
    return object.toJson();
}

QString PlaylistFile::freeName(const QString &name, const QStringList &taken)
{
    if (!taken.contains(name))
        return name;
    // Ends because `taken` is finite. With "Rock" and "Rock (2)" taken, the result is "Rock (3)";
    // the comparison is case-sensitive, so "rock" does not block "Rock".
    for (int n = 2;; ++n) {
        const QString candidate = u"%1 (%2)"_s.arg(name).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QByteArray PlaylistFile::m3u8(const QList<Media> &entries, const QStringList &paths)
{
    QByteArray out = "#EXTM3U\n";
    // Stops at the shorter list, so no entry is written without its path.
    for (qsizetype i = 0; i < entries.size() && i < paths.size(); ++i) {
        const Media &entry = entries[i];
        // Line breaks would end the line early.
        const QString title = QString(entry.title).replace(u'\n', u' ').replace(u'\r', u' ');
        // Milliseconds to whole seconds, rounded down: 215500 gives 215. M3U uses -1 for an
        // unknown length.
        const qint64 seconds = entry.duration ? *entry.duration / 1000 : -1;
        out += "#EXTINF:" + QByteArray::number(seconds) + ',' + title.toUtf8() + '\n';
        out += paths[i].toUtf8() + '\n';
    }
    return out;
}
