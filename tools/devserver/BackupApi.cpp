/*
 * Stores a user's lists as JSON text in one database row per user and kind, and rebuilds them on
 * request. `backup` checks both lists through `listText` before storing them, and `restore` and
 * `forget` parse the stored text again. That check is what lets the restoring code dereference
 * `integer` without testing it, so rows must not be written with unchecked ids. Entries are
 * matched with the catalogue when they are restored, not when they are saved, so the answer
 * reflects the catalogue of that moment.
 */
#include "BackupApi.h"

#include "AccountsApi.h"
#include "ApiRequest.h"
#include "DevServer.h"
#include "HttpError.h"
#include "MediaCatalogue.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Text that is missing or does not parse gives an empty array instead of an error.
QJsonArray parseArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// The catalogue fields that the short form of an entry repeats.
const char *const shortFormKeys[] = {"category", "title", "cover_photo", "type", "video_type", "description",
                                     "download_url", "can_download", "user_liked", "duration", "comments_count",
                                     "likes_count", "views_count"};

} // namespace

BackupApi::BackupApi(Store &store, MediaCatalogue &media)
    : m_store(store)
    , m_media(media)
{
}

void BackupApi::install(DevServer &server)
{
    // `backup` chooses its own status code, so it is registered through `postWithStatus`; the
    // other two return just a body.
    server.postWithStatus(u"backupmedia"_s, [this](const ApiRequest &r) { return backup(r); });
    server.post(u"syncmedia"_s, [this](const ApiRequest &r) { return restore(r); });
    server.post(u"deletemediabackup"_s, [this](const ApiRequest &r) { return forget(r); });
}

// Accepts an id as a whole JSON number or as decimal text: 12, 12.0 and "12" give 12, while 12.5,
// "abc" and null give no value.
std::optional<qint64> BackupApi::integer(const QJsonValue &value)
{
    if (value.isDouble() && value.toDouble() == double(value.toInteger()))
        return value.toInteger();
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    // `toString` gives an empty string for a value that is not text, so a fractional number also
    // ends here without a result.
    return value.isString() && ok ? std::optional<qint64>(number) : std::nullopt;
}

// A list sent as JSON text: an array of objects that each carry an integer `idKey`.
QJsonArray BackupApi::listText(const ApiRequest &request, const char *key, const char *idKey)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.text(key).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw HttpError(400, u"\"%1\" must be the JSON text of a list"_s.arg(QLatin1String(key)));
    // A single bad item rejects the whole list before anything is stored. Just the `idKey` field
    // is checked; other fields are kept as received.
    for (const QJsonValue &item : document.array()) {
        if (!item.isObject() || !integer(item.toObject().value(QLatin1String(idKey))))
            throw HttpError(400, u"every item of \"%1\" needs an integer \"%2\""_s.arg(QLatin1String(key), QLatin1String(idKey)));
    }
    return document.array();
}

std::pair<int, QJsonObject> BackupApi::backup(const ApiRequest &request) const
{
    const QString type = request.text("type");
    const QJsonArray playlists = listText(request, "playlists", "playlistid");
    const QJsonArray entries = listText(request, "playlistmedia", "media");
    const QString email = AccountsApi::signedInUser(m_store, request);
    // The lookup and the write share a transaction, so `existed` describes the very row that is
    // replaced. The lookup has to come first, since afterwards the row is always there.
    const bool created = m_store.transaction([&] {
        const bool existed =
            !m_store.select(u"SELECT type FROM backups WHERE email = ? AND type = ?"_s, {email, type}).isEmpty();
        m_store.exec(u"INSERT OR REPLACE INTO backups (email, type, playlists, playlistmedia, updated) VALUES (?, ?, ?, ?, ?)"_s,
                     {email, type, compact(playlists), compact(entries), QDateTime::currentSecsSinceEpoch()});
        return !existed;
    });
    return {created ? 201 : 200, QJsonObject{{u"status"_s, u"ok"_s}, {u"message"_s, u"Backup salvo."_s}}};
}

QJsonObject BackupApi::restoredEntry(const QJsonObject &entry, const QString &origin, const QString &email) const
{
    // Safe to dereference because `listText` required an integer "media" in each stored entry.
    const qint64 id = *integer(entry.value("media"_L1));
    const QJsonValue playlist = entry.value("playlistid"_L1);
    const auto item = m_media.item(id, origin, email);
    // A missing or unreadable "itmhttp" compares unequal to 0, so such an entry takes the short
    // form even when its item exists.
    if (item && integer(entry.value("itmhttp"_L1)) == 0) {
        QJsonObject full = *item;
        // The catalogue item does not know which playlist it was in, so the entry's own value is
        // added to it.
        full.insert("playlistid"_L1, playlist);
        full.insert("itmhttp"_L1, 0);
        return full;
    }
    QJsonObject shortForm{{u"id"_s, id},
                          {u"playlistid"_s, playlist},
                          {u"itmhttp"_s, 1},
                          {u"itmlink"_s, entry.value("itmlink"_L1)},
                          {u"itmlyrics"_s, entry.value("itmlyrics"_L1)},
                          {u"itmchord"_s, entry.value("itmchord"_L1)}};
    // Values come from the current catalogue item, or are null when it is gone; the block below
    // then replaces the nulls that must be numbers.
    for (const char *key : shortFormKeys)
        shortForm.insert(QLatin1String(key), item ? item->value(QLatin1String(key)) : QJsonValue());
    if (!item) {
        // An item no longer in the catalogue: numbers the program requires, nothing else.
        for (const char *key : {"duration", "comments_count", "likes_count", "views_count"})
            shortForm.insert(QLatin1String(key), 0);
        shortForm.insert("can_download"_L1, 1);
    }
    return shortForm;
}

QJsonObject BackupApi::restore(const ApiRequest &request) const
{
    const QString email = AccountsApi::signedInUser(m_store, request);
    const QString type = request.text("type");
    // `value(0)` on an empty result gives an empty map, so a user without a backup gets "ok" with
    // two empty lists.
    const QVariantMap stored =
        m_store.select(u"SELECT playlists, playlistmedia FROM backups WHERE email = ? AND type = ?"_s, {email, type}).value(0);

    QJsonArray playlists;
    for (const QJsonValue &value : parseArray(stored.value(u"playlists"_s).toString())) {
        const QJsonObject playlist = value.toObject();
        // Copies just these three fields; anything else the program stored with a playlist is left
        // out of the answer.
        playlists.append(QJsonObject{{u"playlistid"_s, *integer(playlist.value("playlistid"_L1))},
                                     {u"name"_s, playlist.value("name"_L1)},
                                     {u"type"_s, playlist.value("type"_L1)}});
    }
    QJsonArray media;
    for (const QJsonValue &value : parseArray(stored.value(u"playlistmedia"_s).toString()))
        media.append(restoredEntry(value.toObject(), request.origin(), email));
    return QJsonObject{{u"status"_s, u"ok"_s}, {u"playlists"_s, playlists}, {u"media"_s, media}};
}

QJsonObject BackupApi::forget(const ApiRequest &request) const
{
    const QString email = AccountsApi::signedInUser(m_store, request);
    const QString type = request.text("type");
    const qint64 itemId = request.integer("itmid");
    // A playlist takes its entries with it; for any other kind the id is that of an item.
    const bool playlist = type == "playlist"_L1;
    // An element whose id is not an integer compares unequal to any id and is therefore kept.
    const auto keep = [](const QJsonArray &list, const char *key, qint64 id) {
        QJsonArray kept;
        for (const QJsonValue &value : list) {
            if (integer(value.toObject().value(QLatin1String(key))) != id)
                kept.append(value);
        }
        return kept;
    };
    // Reading, filtering and writing back form one transaction, so a backup arriving in between is
    // not overwritten with older lists.
    m_store.transaction([&] {
        const QVariantMap stored = m_store.select(
            u"SELECT playlists, playlistmedia FROM backups WHERE email = ? AND type = ?"_s, {email, type}).value(0);
        if (stored.isEmpty())
            return;
        QJsonArray playlists = parseArray(stored[u"playlists"_s].toString());
        QJsonArray entries = parseArray(stored[u"playlistmedia"_s].toString());
        // With type "playlist" and id 3, playlist 3 and the entries whose "playlistid" is 3 go.
        // With another type, entries whose "media" is 3 go and the playlists stay.
        if (playlist) {
            playlists = keep(playlists, "playlistid", itemId);
            entries = keep(entries, "playlistid", itemId);
        } else {
            entries = keep(entries, "media", itemId);
        }
        // The row stays even when both lists end up empty, so the user's next backup of this kind
        // still counts as a replacement.
        m_store.exec(u"UPDATE backups SET playlists = ?, playlistmedia = ?, updated = ? WHERE email = ? AND type = ?"_s,
                     {compact(playlists), compact(entries), QDateTime::currentSecsSinceEpoch(), email, type});
    });
    // The answer is the same when nothing matched or no backup exists, so a repeated request does
    // no harm.
    return QJsonObject{{u"status"_s, u"ok"_s}, {u"message"_s, u"Removido do backup."_s}};
}
