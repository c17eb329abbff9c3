#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One reply to a comment, as the service sends it; the text as in Comments.
struct Replies
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 date MEMBER date)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString content MEMBER content)

public:
    qint64 id = 0;
    qint64 date = 0; // seconds since 1970-01-01 UTC
    QString email;
    QString name;
    QString content;

    // Needs integers under "id", "date", "comment_id" and "edited" (the last two are checked
    // and not kept); the texts may be absent. Raises FormatError otherwise.
    static Replies fromJson(const QJsonObject &object);
    // One failing item fails the whole list.
    static QList<Replies> listFromJson(const QJsonArray &array);

    bool operator==(const Replies &) const = default;
};

Q_DECLARE_METATYPE(Replies)
