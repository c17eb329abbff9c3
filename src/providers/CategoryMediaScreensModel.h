#pragma once

#include "models/Categories.h"
#include "models/MediaListModel.h"
#include "models/RefreshController.h"
#include "models/Userdata.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ContentService;
class SQLiteDbProvider;

// The media of one category, page by page, narrowed to one of its sub-categories (0: all of
// them). The sub-category choices come with the first good answer for page 0, "Todos"
// (id 0) first, and stay for the model's whole life.
class CategoryMediaScreensModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The same list object for the model's whole life.
    Q_PROPERTY(MediaListModel *items READ itemsModel CONSTANT)
    Q_PROPERTY(QVariantList subcategories READ subcategoriesValue NOTIFY changed)
    Q_PROPERTY(int categoryId READ categoryId NOTIFY changed)
    Q_PROPERTY(int subcategoryId READ subcategoryId NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)

public:
    // For QML: the program's content service and database.
    explicit CategoryMediaScreensModel(QObject *parent = nullptr);
    // Starts reading the signed-in user from `database`; requests sent before it is read
    // carry no user.
    CategoryMediaScreensModel(ContentService &service, SQLiteDbProvider &database, QObject *parent = nullptr);

    MediaListModel *itemsModel() const { return m_items; }
    const QList<Media> &items() const { return m_items->items(); }
    const QList<Categories> &subcategories() const { return m_subcategories; }
    const std::optional<Userdata> &userdata() const { return m_userdata; }
    int categoryId() const { return m_categoryId; }
    int subcategoryId() const { return m_subcategoryId; }
    int page() const { return m_page; }
    bool isError() const { return m_isError; }
    RefreshController *refreshController() const { return m_refreshController; }

    // Asks for page 0 of `categoryId` (in the selected sub-category); its items replace the list.
    Q_INVOKABLE void loadItems(int categoryId);
    // Asks for the page after the last one asked for (also after a failed one).
    Q_INVOKABLE void loadMoreItems();
    // Whether the sub-category at `index` is the selected one.
    Q_INVOKABLE bool isSubcategorySelected(int index) const;
    // Selects sub-category `id` and reloads the category; the selected one again does nothing.
    Q_INVOKABLE void refreshPageOnCategorySelected(int id);

signals:
    void changed();

private:
    QCoro::Task<> readUser(SQLiteDbProvider &database);
    QCoro::Task<> fetchItems(int generation, int page);
    void setFetchError(int page);
    QVariantList subcategoriesValue() const { return Categories::toVariantList(m_subcategories); }

    ContentService &m_service;
    std::optional<Userdata> m_userdata;
    int m_generation = 0; // only requests since the latest loadItems may change the state
    int m_categoryId = 0;
    int m_subcategoryId = 0;
    int m_page = 0;
    bool m_isError = false;
    QList<Categories> m_subcategories;
    MediaListModel *m_items; // children of this object
    RefreshController *m_refreshController;
};
