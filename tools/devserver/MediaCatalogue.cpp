/*
 * Builds items with one SQL query in list(), which Store runs and toJson() turns row by row into
 * JSON. item() is list() narrowed to one id, so both give the same keys. Comment counts and the
 * viewer's like come from subqueries at each call.
 */
#include "MediaCatalogue.h"

#include "Store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each name is both a column of media and a key of the answer. A name that is no column gives an
// empty string, not an error.
const char *const textKeys[] = {"title", "description", "type", "video_type", "lyricsnochords",
                                "chord", "chord1", "chord2", "chord3", "chord4", "chord5", "chord6", "chord7"};
const char *const urlKeys[] = {"cover_photo", "download_url", "stream", "source1", "source2", "source3",
                               "source4", "source5", "source6", "source7"};

QJsonObject toJson(const QVariantMap &row, const QString &origin)
{
    QJsonObject item;
    item.insert("id"_L1, row.value(u"id"_s).toLongLong());
    item.insert("category"_L1, row.value(u"category_name"_s).toString());
    for (const char *key : textKeys)
        item.insert(QLatin1String(key), row.value(QLatin1String(key)).toString());
    for (const char *key : urlKeys)
        item.insert(QLatin1String(key), MediaCatalogue::absoluteUrl(row.value(QLatin1String(key)).toString(), origin));
    item.insert("duration"_L1, row.value(u"duration"_s).toLongLong());
    item.insert("comments_count"_L1, row.value(u"comments_count"_s).toLongLong());
    item.insert("likes_count"_L1, row.value(u"likes_count"_s).toLongLong());
    item.insert("views_count"_L1, row.value(u"views"_s).toLongLong());
    item.insert("can_download"_L1, row.value(u"can_download"_s).toInt());
    item.insert("user_liked"_L1, row.value(u"liked"_s).toInt() != 0);
    return item;
}

} // namespace

MediaCatalogue::MediaCatalogue(Store &store)
    : m_store(store)
{
}

QString MediaCatalogue::absoluteUrl(const QString &stored, const QString &origin)
{
    // A stored "/media/a.mp3" gets the origin in front; any other text, the empty one included,
    // stays as it is.
    return stored.startsWith(u'/') ? origin + stored : stored;
}

QJsonArray MediaCatalogue::list(const QString &where, const QVariantList &params, const QString &order, int limit,
                                int offset, const QString &origin, const QString &viewer) const
{
    // where and order become part of the SQL text, so values belong in params. With seed_likes 40
    // and two rows in likes, likes_count is 42.
    const QString sql = u"SELECT m.*, c.name AS category_name, "
                        "(SELECT COUNT(*) FROM comments WHERE media_id = m.id) AS comments_count, "
                        "m.seed_likes + (SELECT COUNT(*) FROM likes WHERE media_id = m.id) AS likes_count, "
                        "EXISTS (SELECT 1 FROM likes WHERE media_id = m.id AND email = ?) AS liked "
                        "FROM media m JOIN categories c ON c.id = m.category_id "
                        "WHERE %1 ORDER BY %2 LIMIT ? OFFSET ?"_s.arg(where, order);
    // Values bind in the order of the question marks: the viewer's stands in the SELECT list,
    // before those of where. item() for id 7 binds viewer, 7, 1, 0.
    QVariantList all{viewer};
    all << params << limit << offset;
    QJsonArray items;
    for (const QVariantMap &row : m_store.select(sql, all))
        items.append(toJson(row, origin));
    return items;
}

std::optional<QJsonObject> MediaCatalogue::item(qint64 id, const QString &origin, const QString &viewer) const
{
    const QJsonArray found = list(u"m.id = ?"_s, {id}, u"m.id"_s, 1, 0, origin, viewer);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().toObject();
}

bool MediaCatalogue::exists(qint64 id) const
{
    // Selecting the constant 1 makes a found row a valid value; no row gives an invalid one.
    return m_store.value(u"SELECT 1 FROM media WHERE id = ?"_s, {id}).isValid();
}
