/*
 * Reads a restore answer into records and writes the two arrays of a backup request. Reading goes
 * from syntax to shape to the single items, and a failure at any stage leaves by exception. Both
 * writers pass a fixed key list to orderedArray(), which decides the order and drops whatever else
 * a row map holds.
 */
#include "PlaylistsBackup.h"

#include "FormatError.h"
#include "JsonArrays.h"
#include "service/OrderedJsonObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Absent values (an invalid variant, a null text) as JSON null.
QJsonValue jsonValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    // In Qt 6 a variant holding a null QString is not itself null, so the check above misses it.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
    return QJsonValue::fromVariant(value);
}

QByteArray orderedArray(const QList<QVariantMap> &rows, const QStringList &keys)
{
    QList<QByteArray> items;
    items.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        OrderedJsonObject item;
        // A key the row lacks yields an invalid variant and so null. A row with only playlistid 3
        // and name "Rock" becomes {"playlistid":3,"type":null,"name":"Rock"}.
        for (const QString &key : keys)
            item.add(key, jsonValue(row.value(key)));
        items.append(item.toJson());
    }
    return OrderedJsonObject::arrayJson(items);
}

QJsonArray requiredArray(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // An absent key gives an undefined value and fails here as well; an empty array is accepted.
    if (!value.isArray())
        throw FormatError(u"\"%1\" is not a list"_s.arg(key));
    return value.toArray();
}

} // namespace

PlaylistsBackup PlaylistsBackup::fromJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Checked before the shape, since a failed parse leaves a document that is not an object
    // either.
    if (error.error != QJsonParseError::NoError)
        throw FormatError(u"not JSON: "_s + error.errorString());
    if (!document.isObject())
        throw FormatError(u"not a JSON object"_s);
    const QJsonObject object = document.object();
    PlaylistsBackup backup;
    // Both lists go into a local object, so a bad entry in "media" discards the playlists already
    // decoded.
    backup.playlists = JsonArrays::decode(requiredArray(object, "playlists"_L1), &Playlists::fromJson);
    backup.media = JsonArrays::decode(requiredArray(object, "media"_L1), &Media::fromBackupJson);
    return backup;
}

QByteArray PlaylistsBackup::playlistsJson(const QList<QVariantMap> &playlists)
{
    static const QStringList keys = {u"playlistid"_s, u"type"_s, u"name"_s};
    return orderedArray(playlists, keys);
}

QByteArray PlaylistsBackup::entriesJson(const QList<QVariantMap> &entries)
{
    static const QStringList keys = {u"media"_s, u"playlistid"_s, u"itmhttp"_s,
                                     u"itmlink"_s, u"itmlyrics"_s, u"itmchord"_s};
    return orderedArray(entries, keys);
}
