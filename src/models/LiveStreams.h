#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// A live TV stream listed in the dashboard reply; `type` is "m3u8", "rtmp" or "youtube".
struct LiveStreams
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString coverPhoto MEMBER coverPhoto)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString type MEMBER type)

public:
    qint64 id = 0;
    QString title;
    QString coverPhoto;
    QString source;
    QString type;

    static LiveStreams fromJson(const QJsonObject &object);
    static QList<LiveStreams> listFromJson(const QJsonArray &array);

    bool operator==(const LiveStreams &) const = default;
};

Q_DECLARE_METATYPE(LiveStreams)
