#pragma once

#include <QJsonObject>
#include <QString>

// The request object of one call (the value of "data" in the body) with typed readers.
// A missing or mistyped field raises HttpError 400, so every handler sees only well-formed
// input. Integers are taken as JSON numbers or as decimal texts (the program sends page
// numbers and category ids as text, media ids as numbers).
class ApiRequest
{
public:
    ApiRequest(QJsonObject data, QString origin, QString bearer = {});

    // Parses a body {"data": {...}}; anything else raises HttpError 400.
    static QJsonObject envelope(const std::string &body);

    QString text(const char *key) const;
    // A text that may be absent or null (null QString then).
    QString optionalText(const char *key) const;
    qint64 integer(const char *key) const;
    qint64 integerOr(const char *key, qint64 fallback) const;
    // The "email" of endpoints anonymous users may call: empty when it is the text "null".
    QString viewer() const;

    const QJsonObject &data() const { return m_data; }
    // "http://HOST:PORT", the address media URLs in the answers start with.
    const QString &origin() const { return m_origin; }
    // The token of an "Authorization: Bearer" header; empty without one.
    const QString &bearer() const { return m_bearer; }

private:
    QJsonObject m_data;
    QString m_origin;
    QString m_bearer;
};
