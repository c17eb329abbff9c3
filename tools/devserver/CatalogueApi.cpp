/*
 * Answers the program's catalogue requests with JSON built from the store's tables and the media
 * items MediaCatalogue supplies. install() binds each endpoint to a private method, which reads
 * its fields from the ApiRequest, queries, and returns an object; bad input leaves as an HttpError
 * that the server turns into the reply. List endpoints share two sort orders and the page() check,
 * and endpoints about one item pass through existingMedia() first. The dashboard is the one reply
 * kept in memory, guarded by a mutex and matched against the store's revision. Only liking and
 * view counting write to the store.
 */
#include "CatalogueApi.h"

#include "AccountsApi.h"
#include "ApiRequest.h"
#include "DevServer.h"
#include "HttpError.h"
#include "MediaCatalogue.h"
#include "Store.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
// Both orders name the table by the alias "m", so a query using them must declare it. The id
// breaks ties: without it, rows with equal dates or views could change places between two page
// requests and be shown twice or missed.
const QString newestFirst = u"m.created DESC, m.id DESC"_s;
const QString mostViewedFirst = u"m.views DESC, m.id ASC"_s;
} // namespace

CatalogueApi::CatalogueApi(Store &store, MediaCatalogue &media)
    : m_store(store)
    , m_media(media)
{
}

// The handlers capture this, so the object must outlive the server's use of them.
void CatalogueApi::install(DevServer &server)
{
    server.post(u"discover"_s, [this](const ApiRequest &r) { return discover(r); });
    server.post(u"fetch_media"_s, [this](const ApiRequest &r) { return fetchMedia(r); });
    server.post(u"getTrendingMedia"_s, [this](const ApiRequest &r) { return trending(r); });
    server.get(u"fetch_categories"_s, [this](const QString &origin) {
        return QJsonObject{{u"categories"_s, categories(origin)}};
    });
    server.post(u"fetch_categories_media"_s, [this](const ApiRequest &r) { return categoryMedia(r); });
    server.post(u"searchfulltext"_s, [this](const ApiRequest &r) { return search(r); });
    server.post(u"getmediatotallikesandcomments"_s, [this](const ApiRequest &r) { return totals(r); });
    server.post(u"likeunlikemedia"_s, [this](const ApiRequest &r) { return likeUnlike(r); });
    server.post(u"update_media_total_views"_s, [this](const ApiRequest &r) { return countView(r); });
}

// Decomposition splits an accented letter into its base and combining marks, "ó" into "o" and
// U+0301, and the loop drops the marks. Letters with no decomposition, such as "ø", stay as they
// are. Search must fold both the query and the titles, or they would not meet.
QString CatalogueApi::fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

int CatalogueApi::page(const ApiRequest &request)
{
    // The upper bound also keeps p * pageSize within int: page 100000 gives 1000000.
    const qint64 page = request.integer("page");
    if (page < 0 || page > 100'000)
        throw HttpError(400, u"\"page\" must be 0 or more"_s);
    return int(page);
}

QJsonArray CatalogueApi::categories(const QString &origin) const
{
    QJsonArray list;
    // Counting in a subquery keeps categories without media in the list, with a count of 0.
    const auto rows = m_store.select(u"SELECT c.id, c.name, c.thumbnail, "
                                     "(SELECT COUNT(*) FROM media WHERE category_id = c.id) AS media_count "
                                     "FROM categories c ORDER BY c.position"_s);
    for (const QVariantMap &row : rows) {
        list.append(QJsonObject{{u"id"_s, row[u"id"_s].toLongLong()},
                                {u"name"_s, row[u"name"_s].toString()},
                                {u"thumbnail"_s, MediaCatalogue::absoluteUrl(row[u"thumbnail"_s].toString(), origin)},
                                {u"media_count"_s, row[u"media_count"_s].toLongLong()}});
    }
    return list;
}

QJsonArray CatalogueApi::liveStreams(const QString &origin) const
{
    QJsonArray list;
    for (const QVariantMap &row : m_store.select(u"SELECT * FROM livestreams ORDER BY id"_s)) {
        list.append(QJsonObject{{u"id"_s, row[u"id"_s].toLongLong()},
                                {u"title"_s, row[u"title"_s].toString()},
                                {u"cover_photo"_s, MediaCatalogue::absoluteUrl(row[u"cover_photo"_s].toString(), origin)},
                                {u"source"_s, MediaCatalogue::absoluteUrl(row[u"source"_s].toString(), origin)},
                                {u"type"_s, row[u"type"_s].toString()},
                                {u"description"_s, row[u"description"_s].toString()}});
    }
    return list;
}

QJsonObject CatalogueApi::discover(const ApiRequest &request) const
{
    const QString viewer = request.viewer();
    const QString origin = request.origin();
    // The viewer is part of the key because the lists are built for that viewer, and the origin
    // because the links in the reply start with it.
    const QString key = origin + u'\n' + viewer;
    const quint64 revision = m_store.revision(); // read first: a change made meanwhile makes it stale
    {
        // The lock covers only the lookup and, later, the insert, not the queries between. Two
        // requests may therefore build the same dashboard at once; the last one stored stays, and
        // if its revision is old the next request builds it again.
        const std::lock_guard lock(m_dashboardsMutex);
        const auto kept = m_dashboards.constFind(key);
        if (kept != m_dashboards.constEnd() && kept->revision == revision)
            return kept->reply;
    }
    const auto section = [&](const QString &where, const QString &order) {
        return m_media.list(where, {}, order, sectionSize, 0, origin, viewer);
    };
    QJsonObject reply{
        {u"categories"_s, categories(origin)},
        {u"livestreams"_s, liveStreams(origin)},
        {u"slider_media"_s, section(u"m.slider = 1"_s, u"m.id"_s)},
        {u"latest_videos"_s, section(u"m.type = 'video'"_s, newestFirst)},
        {u"latest_audios"_s, section(u"m.type = 'audio'"_s, newestFirst)},
        {u"trending_videos"_s, section(u"m.type = 'video'"_s, mostViewedFirst)},
        {u"trending_audios"_s, section(u"m.type = 'audio'"_s, mostViewedFirst)},
    };
    const std::lock_guard lock(m_dashboardsMutex);
    // A key already held is replaced in place; only a new key arriving when 64 are held empties
    // the whole table.
    if (m_dashboards.size() >= dashboardsKept && !m_dashboards.contains(key))
        m_dashboards.clear(); // origins and viewers come from the requests: keep a bounded few
    m_dashboards.insert(key, Dashboard{revision, reply});
    return reply;
}

QJsonObject CatalogueApi::fetchMedia(const ApiRequest &request) const
{
    const QString type = request.text("media_type");
    const int p = page(request);
    return QJsonObject{{u"media"_s, m_media.list(u"m.type = ?"_s, {type}, newestFirst, pageSize, p * pageSize,
                                                 request.origin(), request.viewer())}};
}

QJsonObject CatalogueApi::trending(const ApiRequest &request) const
{
    const int p = page(request);
    return QJsonObject{{u"media"_s, m_media.list(u"1 = 1"_s, {}, mostViewedFirst, pageSize, p * pageSize,
                                                 request.origin(), request.viewer())}};
}

QJsonObject CatalogueApi::categoryMedia(const ApiRequest &request) const
{
    const qint64 category = request.integer("category");
    const qint64 sub = request.integerOr("sub", 0);
    const int p = page(request);
    // Checked first so that an unknown category gives 404 instead of an empty list.
    if (!m_store.value(u"SELECT 1 FROM categories WHERE id = ?"_s, {category}).isValid())
        throw HttpError(404, u"no category %1"_s.arg(category));

    QJsonArray subcategories;
    for (const QVariantMap &row : m_store.select(u"SELECT id, name FROM subcategories WHERE category_id = ? "
                                                 "ORDER BY position"_s, {category}))
        subcategories.append(QJsonObject{{u"id"_s, row[u"id"_s].toLongLong()}, {u"name"_s, row[u"name"_s].toString()}});

    // A "sub" of 0, also the value when the field is absent, means the whole category. Otherwise
    // both ids must match, so a sub-category of another category finds nothing.
    const QJsonArray media = sub == 0
        ? m_media.list(u"m.category_id = ?"_s, {category}, newestFirst, pageSize, p * pageSize, request.origin(),
                       request.viewer())
        : m_media.list(u"m.category_id = ? AND m.sub_id = ?"_s, {category, sub}, newestFirst, pageSize,
                       p * pageSize, request.origin(), request.viewer());
    return QJsonObject{{u"media"_s, media}, {u"subcategories"_s, subcategories}};
}

// "offset" is the 1-based position of the first result wanted: 0 and 1 both start at the
// first result, and the program's next page (the number of results it holds plus one)
// starts right after the last one it has.
QJsonObject CatalogueApi::search(const ApiRequest &request) const
{
    const QStringList words = fold(request.text("query")).split(u' ', Qt::SkipEmptyParts);
    const qint64 offset = request.integer("offset");
    if (offset < 0)
        throw HttpError(400, u"\"offset\" must be 0 or more"_s);
    // Offset 26, for a program holding 25 results, skips 25 and so starts at index 25.
    const qint64 skip = offset > 0 ? offset - 1 : 0;

    QList<qint64> matches;
    // All titles are read and matched here rather than in SQL, since the comparison needs fold().
    const auto rows = m_store.select(u"SELECT m.id, m.title, c.name AS category FROM media m "
                                     "JOIN categories c ON c.id = m.category_id ORDER BY "_s + newestFirst);
    for (const QVariantMap &row : rows) {
        // The space keeps a word from matching across the end of the title and the start of the
        // category.
        const QString haystack = fold(row[u"title"_s].toString() + u' ' + row[u"category"_s].toString());
        // Every word must occur somewhere, in any order and also inside longer words. A query with
        // no words matches everything.
        if (std::all_of(words.begin(), words.end(), [&](const QString &w) { return haystack.contains(w); }))
            matches.append(row[u"id"_s].toLongLong());
    }

    QJsonArray media;
    // The size test comes first, so a huge offset ends the loop before skip + searchPageSize could
    // overflow.
    for (qint64 i = skip; i < matches.size() && i < skip + searchPageSize; ++i) {
        if (const auto item = m_media.item(matches[i], request.origin(), QString()))
            media.append(*item);
    }
    return QJsonObject{{u"media"_s, media}};
}

// Callers dereference the item they look up afterwards without testing it, so they must call this
// first.
qint64 CatalogueApi::existingMedia(const ApiRequest &request) const
{
    const qint64 id = request.integer("media");
    if (!m_media.exists(id))
        throw HttpError(404, u"no media %1"_s.arg(id));
    return id;
}

QJsonObject CatalogueApi::totals(const ApiRequest &request) const
{
    const qint64 id = existingMedia(request);
    const auto item = m_media.item(id, request.origin(), request.viewer());
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"total_comments"_s, item->value("comments_count"_L1)},
                       {u"total_likes"_s, item->value("likes_count"_L1)},
                       {u"isLiked"_s, item->value("user_liked"_L1)}};
}

QJsonObject CatalogueApi::likeUnlike(const ApiRequest &request) const
{
    const qint64 id = existingMedia(request);
    // Throws before anything is written when the token is missing or belongs to someone else.
    const QString email = AccountsApi::signedInUser(m_store, request);
    const QString action = request.text("action");
    if (action == "like"_L1)
        m_store.exec(u"INSERT OR IGNORE INTO likes (media_id, email) VALUES (?, ?)"_s, {id, email});
    else if (action == "unlike"_L1)
        m_store.exec(u"DELETE FROM likes WHERE media_id = ? AND email = ?"_s, {id, email});
    else
        throw HttpError(400, u"\"action\" must be \"like\" or \"unlike\""_s);
    // Read after the write, so that the totals include this change.
    const auto item = m_media.item(id, request.origin(), email);
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"total_likes"_s, item->value("likes_count"_L1)},
                       {u"isLiked"_s, item->value("user_liked"_L1)}};
}

QJsonObject CatalogueApi::countView(const ApiRequest &request) const
{
    const qint64 id = existingMedia(request);
    // The addition happens inside the statement, so simultaneous views are not lost. The count
    // read back next may already include views from other requests.
    m_store.exec(u"UPDATE media SET views = views + 1 WHERE id = ?"_s, {id});
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"views_count"_s, m_store.value(u"SELECT views FROM media WHERE id = ?"_s, {id}).toLongLong()}};
}
