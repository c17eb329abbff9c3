/*
 * Builds category values from JSON with one reader for categories and another for sub-categories;
 * the list versions pass the matching reader to JsonArrays::decode, so a change to a reader also
 * applies to its lists.
 */
#include "Categories.h"

#include "JsonArrays.h"
#include "JsonFields.h"

using namespace Qt::Literals::StringLiterals;

Categories Categories::fromJson(const QJsonObject &object)
{
    Categories category;
    category.id = JsonFields::integer(object, "id"_L1);
    category.mediaCount = JsonFields::integer(object, "media_count"_L1);
    category.name = JsonFields::text(object, "name"_L1);
    category.thumbnail = JsonFields::text(object, "thumbnail"_L1);
    return category;
}

Categories Categories::fromSubcategoryJson(const QJsonObject &object)
{
    Categories category;
    category.id = JsonFields::integer(object, "id"_L1);
    category.name = JsonFields::text(object, "name"_L1);
    // Fixed here, so a thumbnail or media_count present in the object is ignored.
    category.thumbnail = u""_s;
    category.mediaCount = 0;
    return category;
}

QList<Categories> Categories::listFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &Categories::fromJson);
}

QList<Categories> Categories::subcategoryListFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &Categories::fromSubcategoryJson);
}

QVariantList Categories::toVariantList(const QList<Categories> &list)
{
    QVariantList out;
    out.reserve(list.size());
    // Each entry is copied in order, so later changes to the list do not reach the result.
    for (const Categories &category : list)
        out.append(QVariant::fromValue(category));
    return out;
}
