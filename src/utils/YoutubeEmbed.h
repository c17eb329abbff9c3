#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The address of YouTube's embed player for one video: the video id after the embed page's
// base address, with the player settings of the video page (starts by itself, not muted,
// YouTube's controls, English captions on, once, from 0).
class YoutubeEmbed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // An empty URL when `videoId` is not a YouTube video id (letters, digits, '-' and '_').
    static QUrl embedAddress(const QUrl &base, const QString &videoId);

    Q_INVOKABLE QUrl address(const QUrl &base, const QString &videoId) const { return embedAddress(base, videoId); }
};
