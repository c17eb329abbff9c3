#include "CategoryMediaScreensModel.h"

#include "app/AppRegistry.h"
#include "database/SQLiteDbProvider.h"
#include "service/ContentService.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcCategoryMedia, "tonvela.categorymedia")

CategoryMediaScreensModel::CategoryMediaScreensModel(QObject *parent)
    : CategoryMediaScreensModel(AppRegistry::instance()->contentService(), AppRegistry::instance()->database(), parent)
{
}

CategoryMediaScreensModel::CategoryMediaScreensModel(ContentService &service, SQLiteDbProvider &database,
                                                     QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_items(new MediaListModel(this))
    , m_refreshController(new RefreshController(this))
{
    readUser(database);
}

QCoro::Task<> CategoryMediaScreensModel::readUser(SQLiteDbProvider &database)
{
    QPointer<CategoryMediaScreensModel> self(this);
    std::optional<Userdata> stored;
    try {
        QFuture<std::optional<Userdata>> reading = database.getUserData();
        stored = co_await reading;
    } catch (const std::exception &error) {
        qCWarning(lcCategoryMedia) << "reading the stored user failed:" << error.what();
    }
    if (!self)
        co_return;
    m_userdata = stored;
    emit changed();
}

void CategoryMediaScreensModel::loadItems(int categoryId)
{
    const int generation = ++m_generation;
    m_categoryId = categoryId;
    m_refreshController->requestRefresh();
    m_refreshController->loadComplete(); // a page still under way is ignored from now on
    m_page = 0;
    emit changed();
    fetchItems(generation, m_page);
}

void CategoryMediaScreensModel::loadMoreItems()
{
    ++m_page;
    m_refreshController->requestLoading();
    emit changed();
    fetchItems(m_generation, m_page);
}

bool CategoryMediaScreensModel::isSubcategorySelected(int index) const
{
    return index >= 0 && index < m_subcategories.size() && m_subcategories.at(index).id == m_subcategoryId;
}

void CategoryMediaScreensModel::refreshPageOnCategorySelected(int id)
{
    if (id == m_subcategoryId)
        return;
    m_subcategoryId = id;
    emit changed();
    loadItems(m_categoryId);
}

QCoro::Task<> CategoryMediaScreensModel::fetchItems(int generation, int page)
{
    QPointer<CategoryMediaScreensModel> self(this);
    ContentService &service = m_service;
    // Every value is sent as text.
    const QJsonObject request{
        {u"email"_s, ContentService::emailOrNull(m_userdata)},
        {u"sub"_s, QString::number(m_subcategoryId)},
        {u"category"_s, QString::number(m_categoryId)},
        {u"version"_s, u"v2"_s},
        {u"page"_s, QString::number(page)},
    };

    QList<Media> items;
    std::optional<QList<Categories>> subcategories;
    bool failed = false;
    try {
        QCoro::Task<QByteArray> sending = service.send(u"fetch_categories_media"_s, request, this);
        const QByteArray body = co_await std::move(sending);
        if (!self)
            co_return;
        QCoro::Task<QList<Media>> decodingMedia =
            ContentService::decodeListInBackground(body, u"media"_s, &Media::listFromJson);
        items = co_await std::move(decodingMedia);
        if (!self)
            co_return;
        if (page == 0 && m_subcategories.isEmpty()) {
            QCoro::Task<QList<Categories>> decodingSubcategories = ContentService::decodeListInBackground(
                body, u"subcategories"_s, &Categories::subcategoryListFromJson);
            subcategories = co_await std::move(decodingSubcategories);
        }
    } catch (const std::exception &error) {
        qCWarning(lcCategoryMedia) << "category" << request.value(u"category"_s).toString() << "page" << page
                                   << "failed:" << error.what();
        failed = true;
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (failed) {
        setFetchError(page);
        co_return;
    }
    if (page != 0) {
        m_items->appendItems(items);
        m_refreshController->loadComplete();
        emit changed();
        co_return;
    }
    // Filled by the first good answer for page 0 only.
    if (subcategories && m_subcategories.isEmpty()) {
        Categories all; // id 0, no thumbnail, no count
        all.name = u"Todos"_s;
        all.thumbnail = u""_s;
        subcategories->prepend(all);
        m_subcategories = std::move(*subcategories);
    }
    m_items->setItems(items);
    m_refreshController->refreshCompleted();
    m_isError = false;
    emit changed();
}

void CategoryMediaScreensModel::setFetchError(int page)
{
    if (page != 0) {
        m_refreshController->loadFailed();
    } else {
        m_isError = true;
        m_refreshController->refreshFailed();
    }
    emit changed();
}
