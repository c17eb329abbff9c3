#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// A JSON object written as compact text with its keys in the order they were added
// (QJsonObject sorts its keys), for requests whose peer reads the keys in a given order.
class OrderedJsonObject
{
public:
    OrderedJsonObject &add(QStringView key, const QJsonValue &value);
    // A value that is already compact JSON text (a nested ordered object or array).
    OrderedJsonObject &addJson(QStringView key, const QByteArray &json);

    // The compact JSON text: "{}" when nothing was added.
    QByteArray toJson() const { return '{' + m_members + '}'; }

    // One value as compact JSON text; a text is escaped as QJsonDocument escapes it.
    static QByteArray valueJson(const QJsonValue &value);
    // The compact JSON text of an array holding the given JSON texts.
    static QByteArray arrayJson(const QList<QByteArray> &items);

private:
    QByteArray m_members;
};
