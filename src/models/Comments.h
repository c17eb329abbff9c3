#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One comment on a media item, as the service sends it. Its text travels as Base64 of the
// UTF-8 bytes; absent texts are null QStrings.
struct Comments
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 date MEMBER date)
    Q_PROPERTY(qint64 replies MEMBER replies)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString content MEMBER content)

public:
    qint64 id = 0;
    qint64 date = 0; // seconds since 1970-01-01 UTC
    qint64 replies = 0;
    QString email;
    QString name;
    QString content;

    // Needs integers (numbers or decimal texts) under "id", "date", "replies", "media_id" and
    // "edited" (the last two are checked and not kept); the texts may be absent. Raises
    // FormatError otherwise.
    static Comments fromJson(const QJsonObject &object);
    // One failing item fails the whole list.
    static QList<Comments> listFromJson(const QJsonArray &array);

    bool operator==(const Comments &) const = default;
};

Q_DECLARE_METATYPE(Comments)
