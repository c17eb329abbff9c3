/*
 * Builds JSON as text, piece by piece, so that the order of calls is the order of the keys. The
 * members are kept already serialized and without the outer braces, which toJson() puts around
 * them. Both ways of adding end in addJson(), which neither looks for a repeated key nor checks
 * the JSON text it is given.
 */
#include "OrderedJsonObject.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void appendText(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) {
                out += "\\u00";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

QByteArray OrderedJsonObject::valueJson(const QJsonValue &value)
{
    QByteArray out;
    switch (value.type()) {
    case QJsonValue::String:
        appendText(out, value.toString());
        return out;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    default: {
        // Numbers, arrays and objects as QJsonDocument writes them.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // QJsonDocument holds only an array or object at the top, so the value is written inside
        // an array and the brackets are cut off: [5] gives 5.
        return wrapped.mid(1, wrapped.size() - 2);
    }
    }
}

QByteArray OrderedJsonObject::arrayJson(const QList<QByteArray> &items)
{
    // Two brackets and a comma per item, one byte more than needed unless the list is empty.
    qsizetype size = 2 + items.size();
    for (const QByteArray &item : items)
        size += item.size();
    QByteArray out;
    out.reserve(size);
    out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += items[i];
    }
    out += ']';
    return out;
}

OrderedJsonObject &OrderedJsonObject::add(QStringView key, const QJsonValue &value)
{
    return addJson(key, valueJson(value));
}

OrderedJsonObject &OrderedJsonObject::addJson(QStringView key, const QByteArray &json)
{
    if (!m_members.isEmpty())
        m_members += ',';
    appendText(m_members, key);
    m_members += ':';
    m_members += json;
    return *this;
}
