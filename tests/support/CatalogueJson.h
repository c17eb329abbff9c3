#pragma once

#include "models/Media.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// Catalogue reply bodies for the scripted content service, and the ids of what a list shows.
namespace CatalogueJson {

// An audio item the media decoder accepts.
inline QJsonObject mediaItem(qint64 id)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("duration"), 185000},
        {QStringLiteral("comments_count"), 0},
        {QStringLiteral("likes_count"), 0},
        {QStringLiteral("views_count"), 0},
        {QStringLiteral("can_download"), 0},
        {QStringLiteral("title"), QStringLiteral("Item %1").arg(id)},
        {QStringLiteral("type"), QStringLiteral("audio")},
    };
}

// Items numbered first, first + 1, ... (`count` of them).
inline QJsonArray mediaItems(qint64 first, int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(mediaItem(first + i));
    return items;
}

inline QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A body whose "media" holds `count` items numbered from `first`.
inline QByteArray mediaReply(qint64 first, int count)
{
    return compact({{QStringLiteral("media"), mediaItems(first, count)}});
}

// first, first + 1, ... (`count` of them): what a list shows after mediaReply(first, count).
inline QList<qint64> idRange(qint64 first, int count)
{
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out.append(first + i);
    return out;
}

inline QList<qint64> ids(const QList<Media> &items)
{
    QList<qint64> out;
    for (const Media &media : items)
        out.append(media.id);
    return out;
}

} // namespace CatalogueJson
