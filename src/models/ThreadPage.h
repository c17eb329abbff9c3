#pragma once

#include "ThreadEntry.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"

#include <QByteArray>
#include <QList>

// One page of a comment or reply thread as the service answers it: its entries, newest
// first, under "comments" (replies too), and whether older ones exist ("has_more").
struct ThreadPage
{
    bool hasMore = false;
    QList<ThreadEntry> entries;

    // Decodes a page body whose entries are `Record`s (Comments or Replies). A body without a
    // boolean "has_more", or with one entry that does not decode, fails whole with
    // ServiceError. A pure function: runs on a background worker.
    template<class Record>
    static ThreadPage decode(const QByteArray &body)
    {
        const QJsonObject object = ContentService::parseObject(body);
        const QJsonValue more = object.value(QLatin1StringView("has_more"));
        if (!more.isBool())
            throw ServiceError(ServiceError::Kind::Format, QStringLiteral("\"has_more\" is not a boolean"));
        const QList<Record> records = ContentService::decodeList(object, QStringLiteral("comments"), &Record::listFromJson);
        ThreadPage page;
        page.hasMore = more.toBool();
        page.entries.reserve(records.size());
        for (const Record &record : records)
            page.entries.append(ThreadEntry(record));
        return page;
    }
};
