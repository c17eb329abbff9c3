/*
 * Adds a category and a sub-category to the paged media list: they are kept here and go into the
 * requests the base class sends. The sub-category choices arrive inside the first page's answer
 * and are taken in two steps, readFirstPage() decoding them into a holding place and
 * showFirstPage() making them visible. The stored user is read separately, starting at
 * construction.
 */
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
    : PagedMediaModel(service, std::nullopt, parent)
{
    // The base starts with no user; readUser() supplies one when the database answers.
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
        // A failed read is treated like an empty one: `stored` stays empty and the model goes on
        // without a user.
        qCWarning(lcCategoryMedia) << "reading the stored user failed:" << error.what();
    }
    if (!self)
        co_return;
    setUserdata(stored);
    emit changed();
}

void CategoryMediaScreensModel::loadItems(int categoryId)
{
    // Set before the base starts loading, because request() reads it.
    m_categoryId = categoryId;
    PagedMediaModel::loadItems();
}

bool CategoryMediaScreensModel::isSubcategorySelected(int index) const
{
    // The range test comes first because at() must not get an index outside the list; such an
    // index is simply not selected.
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

QString CategoryMediaScreensModel::endpoint() const
{
    return u"fetch_categories_media"_s;
}

// Category 7 with all its sub-categories, first page, gives "category": "7", "sub": "0" and
// "page": "0".
QJsonObject CategoryMediaScreensModel::request(int page) const
{
    // Every value is sent as text.
    return {
        {u"email"_s, ContentService::emailOrNull(userdata())},
        {u"sub"_s, QString::number(m_subcategoryId)},
        {u"category"_s, QString::number(m_categoryId)},
        {u"version"_s, u"v2"_s},
        {u"page"_s, QString::number(page)},
    };
}

QCoro::Task<> CategoryMediaScreensModel::readFirstPage(QByteArray body)
{
    if (!m_subcategories.isEmpty())
        co_return; // filled once, by the first good answer
    QPointer<CategoryMediaScreensModel> self(this);
    QCoro::Task<QList<Categories>> decoding =
        ContentService::decodeListInBackground(body, u"subcategories"_s, &Categories::subcategoryListFromJson);
    // The model can go while the worker decodes, so `self` is tested before the result is stored.
    QList<Categories> read = co_await std::move(decoding);
    if (self)
        m_readSubcategories = std::move(read);
}

void CategoryMediaScreensModel::showFirstPage()
{
    if (!m_readSubcategories || !m_subcategories.isEmpty())
        return;
    Categories all; // id 0, no thumbnail, no count
    all.name = u"Todos"_s;
    m_subcategories = std::move(*m_readSubcategories);
    m_subcategories.prepend(all);
    m_readSubcategories.reset();
}
