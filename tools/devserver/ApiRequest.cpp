/*
 * Unpacks a request body and reads typed fields from it, turning malformed input into HttpError
 * 400. The envelope is checked as a whole by a static method, before any request object is needed;
 * fields are checked one by one, when a handler asks for them.
 */
#include "ApiRequest.h"

#include "HttpError.h"

#include <QJsonDocument>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

ApiRequest::ApiRequest(QJsonObject data, QString origin, QString bearer)
    : m_data(std::move(data))
    , m_origin(std::move(origin))
    , m_bearer(std::move(bearer))
{
}

QJsonObject ApiRequest::envelope(const std::string &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    if (error.error != QJsonParseError::NoError)
        throw HttpError(400, u"body is not JSON: "_s + error.errorString());
    if (!document.isObject())
        throw HttpError(400, u"body is not a JSON object"_s);
    const QJsonObject object = document.object();
    // A second key beside "data" is refused too, as in {"data": {}, "x": 1}.
    if (object.size() != 1 || !object.value("data"_L1).isObject())
        throw HttpError(400, u"body must be {\"data\": {...}}"_s);
    return object.value("data"_L1).toObject();
}

QString ApiRequest::text(const char *key) const
{
    // An absent key gives an undefined value, which fails the check below; an empty text passes.
    const QJsonValue value = m_data.value(QLatin1String(key));
    if (!value.isString())
        throw HttpError(400, u"\"%1\" must be a text"_s.arg(QLatin1String(key)));
    return value.toString();
}

QString ApiRequest::optionalText(const char *key) const
{
    const QJsonValue value = m_data.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw HttpError(400, u"\"%1\" must be a text"_s.arg(QLatin1String(key)));
    return value.toString();
}

qint64 ApiRequest::integer(const char *key) const
{
    const QJsonValue value = m_data.value(QLatin1String(key));
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Takes 3.0 but not 3.5. The bound lies just under 2^53, up to which a double holds every
        // whole number exactly.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return qint64(number);
    } else if (value.isString()) {
        bool ok = false;
        // " 12 " gives 12; an empty text or "12a" falls through to the error.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    throw HttpError(400, u"\"%1\" must be an integer"_s.arg(QLatin1String(key)));
}

qint64 ApiRequest::integerOr(const char *key, qint64 fallback) const
{
    const QJsonValue value = m_data.value(QLatin1String(key));
    // The fallback covers absent and null only; a malformed value still throws.
    return value.isUndefined() || value.isNull() ? fallback : integer(key);
}

QString ApiRequest::viewer() const
{
    // The field itself is required. Case is kept here, unlike in AccountsApi::normalEmail.
    const QString email = text("email").trimmed();
    return email == "null"_L1 ? QString() : email;
}
