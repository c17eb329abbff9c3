#pragma once

#include "FormatError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace JsonArrays {

// Decodes every item of a reply list with `decode`; one failing item fails the whole list.
template<class Decoder>
auto decode(const QJsonArray &array, Decoder decode)
{
    using Record = std::decay_t<decltype(decode(QJsonObject()))>;
    QList<Record> list;
    list.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw FormatError(QStringLiteral("list item is not an object"));
        list.append(decode(item.toObject()));
    }
    return list;
}

} // namespace JsonArrays
