#pragma once

#include "models/Media.h"
#include "service/OrderedJsonObject.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ContentService;

// Text coding of comments, filtering of media lists, and forgetting backup entries.
class Utility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Trimmed, UTF-8, standard Base64.
    static QString getBase64EncodedString(const QString &text);
    // Trimmed standard Base64 holding UTF-8; raises FormatError otherwise.
    static QString getBase64DecodedString(const QString &text);

    // The items of `list` of the given media type, in order.
    static QList<Media> extractMediaByType(const QList<Media> &list, const QString &type);
    // The items of `list` whose id differs from `media`'s, in order.
    static QList<Media> removeCurrentMediaFromList(const QList<Media> &list, const Media &media);
    // How the video page shows an item of this "video_type": "stream" (the built-in player,
    // which tells a file, an HLS playlist and a DASH manifest apart by itself), "youtube"
    // (the embedded YouTube player) or "unsupported".
    static QString videoKind(const QString &videoType);

    // Asks the service to forget one backed-up entry ("email", "type", "itmid", in this
    // order). Returns at once; the outcome is only logged.
    static void processonserver(ContentService &service, const OrderedJsonObject &data);

    Q_INVOKABLE QString encodeText(const QString &text) const { return getBase64EncodedString(text); }
    Q_INVOKABLE QString videoPlayerKind(const QString &videoType) const { return videoKind(videoType); }
    // removeCurrentMediaFromList for a list of Media values from QML; `list` is not changed.
    Q_INVOKABLE QVariantList otherItems(const QVariantList &list, const QVariant &media) const;
};
