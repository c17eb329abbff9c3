#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The conversions every record applies to the content service's JSON.
// Each reader raises FormatError when the value cannot be converted.
namespace JsonFields {

// An integer sent as a JSON number or as text holding a decimal integer.
// Missing, null or anything else raises.
qint64 integer(const QJsonObject &object, QLatin1StringView key);

// As integer(), but missing or null gives `fallback`.
qint64 integerOr(const QJsonObject &object, QLatin1StringView key, qint64 fallback);

// Missing or null gives a null QString; a string is taken as it is; any other type raises.
QString text(const QJsonObject &object, QLatin1StringView key);

// Integer flag: 0 is yes, any other integer no. Missing or malformed raises.
bool flag(const QJsonObject &object, QLatin1StringView key);

// True only when the value's text form, lower-cased, is "true"; never raises.
bool trueText(const QJsonObject &object, QLatin1StringView key);

// The text form of a JSON value as the service's other clients see it:
// strings as they are, integral numbers without a fraction, "true"/"false", "null".
QString textForm(const QJsonValue &value);

} // namespace JsonFields
