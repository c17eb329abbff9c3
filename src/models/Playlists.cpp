/*
 * Builds a playlist record from a row map or from a backup's JSON object. The two name things
 * differently: a row has "id" and "title" where the JSON has "playlistid" and "name".
 */
#include "Playlists.h"

#include "ColumnField.h"
#include "FormatError.h"
#include "JsonFields.h"

#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::vector<ColumnField<Playlists>> &fields()
{
    // Built once, on first use. Its names repeat those in `columns`, so a new column belongs in
    // both.
    static const std::vector<ColumnField<Playlists>> list = {
        {"id", &Playlists::id}, {"title", &Playlists::title}, {"type", &Playlists::type}};
    return list;
}

QString requiredText(const QJsonObject &object, QLatin1StringView key)
{
    // A missing key, null or a number is refused; an empty text passes.
    if (!object.value(key).isString())
        throw FormatError(u"\"%1\": missing or not a text"_s.arg(key));
    return object.value(key).toString();
}

} // namespace

const QStringList Playlists::columns = {u"id"_s, u"title"_s, u"type"_s};

Playlists Playlists::fromMap(const QVariantMap &row)
{
    Playlists playlist;
    ColumnFields::read(playlist, row, fields());
    return playlist;
}

Playlists Playlists::fromJson(const QJsonObject &object)
{
    Playlists playlist;
    playlist.id = JsonFields::integer(object, "playlistid"_L1);
    playlist.title = requiredText(object, "name"_L1);
    playlist.type = requiredText(object, "type"_L1);
    return playlist;
}
