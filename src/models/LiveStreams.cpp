/*
 * Decodes live stream objects into records. Only the id is mandatory: absent texts still load,
 * while a text key holding another type raises and fails the whole list.
 */
#include "LiveStreams.h"

#include "JsonArrays.h"
#include "JsonFields.h"

using namespace Qt::Literals::StringLiterals;

LiveStreams LiveStreams::fromJson(const QJsonObject &object)
{
    LiveStreams stream;
    stream.id = JsonFields::integer(object, "id"_L1);
    stream.title = JsonFields::text(object, "title"_L1);
    stream.coverPhoto = JsonFields::text(object, "cover_photo"_L1);
    // Any text is accepted; the kind is not checked here.
    stream.type = JsonFields::text(object, "type"_L1);
    stream.source = JsonFields::text(object, "source"_L1);
    JsonFields::text(object, "description"_L1); // accepted as a text or absent, not kept
    return stream;
}

QList<LiveStreams> LiveStreams::listFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &LiveStreams::fromJson);
}
