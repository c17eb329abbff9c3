#pragma once

#include "models/Categories.h"
#include "providers/PagedMediaModel.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SQLiteDbProvider;

// The media of one category, page by page, narrowed to one of its sub-categories (0: all of
// them). The sub-category choices come with the first good answer for page 0, "Todos"
// (id 0) first, and stay for the model's whole life.
class CategoryMediaScreensModel : public PagedMediaModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList subcategories READ subcategoriesValue NOTIFY changed)
    Q_PROPERTY(int categoryId READ categoryId NOTIFY changed)
    Q_PROPERTY(int subcategoryId READ subcategoryId NOTIFY changed)

public:
    // For QML: the program's content service and database.
    explicit CategoryMediaScreensModel(QObject *parent = nullptr);
    // Starts reading the signed-in user from `database`; requests sent before it is read
    // carry no user.
    CategoryMediaScreensModel(ContentService &service, SQLiteDbProvider &database, QObject *parent = nullptr);

    const QList<Categories> &subcategories() const { return m_subcategories; }
    using PagedMediaModel::userdata;
    int categoryId() const { return m_categoryId; }
    int subcategoryId() const { return m_subcategoryId; }

    // Asks for page 0 of `categoryId` (in the selected sub-category); its items replace the list.
    Q_INVOKABLE void loadItems(int categoryId);
    // Whether the sub-category at `index` is the selected one.
    Q_INVOKABLE bool isSubcategorySelected(int index) const;
    // Selects sub-category `id` and reloads the category; the selected one again does nothing.
    Q_INVOKABLE void refreshPageOnCategorySelected(int id);

protected:
    QString endpoint() const override;
    QJsonObject request(int page) const override;
    QCoro::Task<> readFirstPage(QByteArray body) override;
    void showFirstPage() override;

private:
    QCoro::Task<> readUser(SQLiteDbProvider &database);
    QVariantList subcategoriesValue() const { return Categories::toVariantList(m_subcategories); }

    int m_categoryId = 0;
    int m_subcategoryId = 0;
    QList<Categories> m_subcategories;
    std::optional<QList<Categories>> m_readSubcategories; // from the latest page-0 answer
};
