#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

// A category of the catalogue, or a sub-category of one (id 0 is the "all" entry).
struct Categories
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString thumbnail MEMBER thumbnail)
    Q_PROPERTY(qint64 mediaCount MEMBER mediaCount)

public:
    qint64 id = 0;
    QString name;
    QString thumbnail;
    qint64 mediaCount = 0;

    static Categories fromJson(const QJsonObject &object);
    // A sub-category: only id and name are read; no thumbnail and no count.
    static Categories fromSubcategoryJson(const QJsonObject &object);
    static QList<Categories> listFromJson(const QJsonArray &array);
    static QList<Categories> subcategoryListFromJson(const QJsonArray &array);
    // The list as QML reads it: one Categories value per entry.
    static QVariantList toVariantList(const QList<Categories> &list);

    bool operator==(const Categories &) const = default;
};

Q_DECLARE_METATYPE(Categories)
