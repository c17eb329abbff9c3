#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A local playlist; `type` is the media type of the item it was created for.
struct Playlists
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString type MEMBER type)

public:
    qint64 id = 0;
    QString title;
    QString type;

    static Playlists fromMap(const QVariantMap &row);
    // A playlist of a backup: "playlistid" (integer or decimal text), "name", "type".
    static Playlists fromJson(const QJsonObject &object);

    static const QStringList columns;

    bool operator==(const Playlists &) const = default;
};

Q_DECLARE_METATYPE(Playlists)
