/*
 * Reads typed values out of JSON objects for the record decoders. The integer readers and the flag
 * reader share one strict conversion, which raises an error naming the key; the text form used for
 * "true" checks has its own lenient path that does not raise.
 */
#include "JsonFields.h"

#include "FormatError.h"

#include <QJsonValue>
#include <cmath>

namespace JsonFields {

namespace {

// Base 10 only: "12" gives 12, while "12.0", "0x10" and an empty text give nothing.
std::optional<qint64> parseDecimal(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

[[noreturn]] void fail(QLatin1StringView key, const char *what)
{
    throw FormatError(QStringLiteral("\"%1\": %2").arg(key, QLatin1String(what)));
}

qint64 toInteger(const QJsonValue &value, QLatin1StringView key)
{
    if (value.isString()) {
        if (const auto parsed = parseDecimal(value.toString()))
            return *parsed;
        fail(key, "not a decimal integer");
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // 3.0 passes and 3.5 fails. The bound lies just below 2^63 (about 9.223e18), so the cast
        // cannot overflow. The double serves only for the test and the default: toInteger returns
        // a stored integer exactly, even above 2^53.
        if (std::trunc(number) == number && std::abs(number) < 9.2e18)
            return value.toInteger(static_cast<qint64>(number));
        fail(key, "not an integer");
    }
    if (value.isUndefined())
        fail(key, "missing");
    fail(key, "not an integer");
}

} // namespace

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9.2e18)
            return QString::number(value.toInteger(static_cast<qint64>(number)));
        // 17 significant digits are enough to recover the same double, so 0.1 appears as
        // 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Null:
        return QStringLiteral("null");
    // Arrays, objects and missing values give a null text, which trueText then treats as false.
    default:
        return QString();
    }
}

qint64 integer(const QJsonObject &object, QLatin1StringView key)
{
    return toInteger(object.value(key), key);
}

qint64 integerOr(const QJsonObject &object, QLatin1StringView key, qint64 fallback)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    return toInteger(value, key);
}

QString text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return QString();
    fail(key, "not a text");
}

bool flag(const QJsonObject &object, QLatin1StringView key)
{
    // The text "0" counts as yes too, since decimal strings are converted first.
    return toInteger(object.value(key), key) == 0;
}

bool trueText(const QJsonObject &object, QLatin1StringView key)
{
    return textForm(object.value(key)).toLower() == QLatin1String("true");
}

} // namespace JsonFields
