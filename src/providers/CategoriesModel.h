#pragma once

#include "models/Categories.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ContentService;

// The catalogue's categories, for the categories grid, and the grid's shape for a window
// width. Loads at once when made.
class CategoriesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList categories READ categoriesValue NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)

public:
    // For QML: the program's content service.
    explicit CategoriesModel(QObject *parent = nullptr);
    // Starts loadItems().
    explicit CategoriesModel(ContentService &service, QObject *parent = nullptr);

    const QList<Categories> &categories() const { return m_categories; }
    bool isLoading() const { return m_isLoading; }
    bool isError() const { return m_isError; }

    // The grid's columns and the width-to-height ratio of its tiles, for a window `width`
    // wide (logical pixels).
    Q_INVOKABLE static int getItemCount(qreal width);
    Q_INVOKABLE static qreal getItemchildAspectRatio(qreal width);

    // Asks the service again; the categories shown stay until a good answer replaces them.
    Q_INVOKABLE void loadItems();

signals:
    void changed();

private:
    QCoro::Task<> fetchItems(int generation);
    QVariantList categoriesValue() const { return Categories::toVariantList(m_categories); }

    ContentService &m_service;
    int m_generation = 0; // only the latest load may change the state
    bool m_isLoading = false;
    bool m_isError = false;
    QList<Categories> m_categories;
};
