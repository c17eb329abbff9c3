/*
 * Keeps the bookmarks in memory and rereads the whole list from the database after one is stored
 * or removed, instead of patching entries in place. The calls for the screens unwrap a QVariant
 * and pass a coroutine to report(), which turns an exception into a log line and failed(). The
 * coroutines hold a QPointer to the model and test it after a wait, since the model can be
 * destroyed meanwhile.
 */
#include "BookmarksModel.h"

#include "app/AppRegistry.h"
#include "database/SQLiteDbProvider.h"
#include "utils/Utility.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcBookmarks, "tonvela.bookmarks")

BookmarksModel::BookmarksModel(SQLiteDbProvider &database, ContentService &service, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_service(service)
    , m_first(new MediaListModel(this))
{
    report(getBookmarks(), "loading the bookmarks");
}

BookmarksModel *BookmarksModel::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::bookmarksModel);
}

QCoro::Task<> BookmarksModel::getBookmarks()
{
    QPointer<BookmarksModel> self(this);
    // Numbers this read so that overlapping ones cannot publish out of order: if read 1 finishes
    // after read 2 has started, 1 != 2 and its list is dropped.
    const int reload = ++m_reloads;
    auto reading = m_database.getAllMediaBookmarks();
    QList<Media> bookmarks = co_await std::move(reading);
    if (!self || reload != m_reloads)
        co_return;
    m_bookmarks = std::move(bookmarks);
    // mid() stops at the list's end, so three bookmarks give three items. Both lists are filled
    // before changed(), so its listeners see them agree.
    m_first->setItems(m_bookmarks.mid(0, firstCount));
    emit changed();
}

QCoro::Task<> BookmarksModel::bookmarkMedia(Media media)
{
    QPointer<BookmarksModel> self(this);
    auto storing = m_database.bookmarkMedia(media);
    co_await std::move(storing);
    if (self)
        report(getBookmarks(), "reloading the bookmarks");
}

QCoro::Task<> BookmarksModel::unBookmarkMedia(Media media)
{
    QPointer<BookmarksModel> self(this);
    m_database.deleteBookmarkedMedia(media.id);
    report(getBookmarks(), "reloading the bookmarks");
    // The user is needed only for the service's copy; with none stored, the removal stays local.
    auto reading = m_database.getUserData();
    const std::optional<Userdata> user = co_await std::move(reading);
    if (!self || !user)
        co_return;
    Utility::processonserver(m_service,
                             OrderedJsonObject().add(u"email", user->email).add(u"type", u"bookmarks"_s).add(u"itmid", media.id));
}

bool BookmarksModel::isMediaBookmarked(const Media &media) const
{
    return std::any_of(m_bookmarks.cbegin(), m_bookmarks.cend(),
                       [&](const Media &entry) { return entry.id == media.id; });
}

// `what` is kept as a bare pointer across the wait, so it must outlive the task, as the string
// literals passed here do.
QCoro::Task<> BookmarksModel::report(QCoro::Task<> change, const char *what)
{
    QPointer<BookmarksModel> self(this);
    try {
        co_await std::move(change);
    } catch (const std::exception &error) {
        qCWarning(lcBookmarks) << what << "failed:" << error.what();
        if (self)
            emit self->failed(QString::fromUtf8(error.what()));
    }
}

void BookmarksModel::bookmark(const QVariant &media)
{
    // A value that holds no Media is ignored, without failed().
    if (media.canConvert<Media>())
        report(bookmarkMedia(media.value<Media>()), "bookmarking");
}

void BookmarksModel::unBookmark(const QVariant &media)
{
    if (media.canConvert<Media>())
        report(unBookmarkMedia(media.value<Media>()), "removing a bookmark");
}

bool BookmarksModel::isBookmarked(const QVariant &media) const
{
    return media.canConvert<Media>() && isMediaBookmarked(media.value<Media>());
}
