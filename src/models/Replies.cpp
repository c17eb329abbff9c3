/*
 * Decodes replies from JSON field by field; the list form applies the same decoder to its items.
 */
#include "Replies.h"

#include "JsonArrays.h"
#include "JsonFields.h"

using namespace Qt::Literals::StringLiterals;

Replies Replies::fromJson(const QJsonObject &object)
{
    // Dropping these two calls would let through replies that lack either number.
    JsonFields::integer(object, "comment_id"_L1);
    JsonFields::integer(object, "edited"_L1);
    Replies reply;
    reply.id = JsonFields::integer(object, "id"_L1);
    reply.date = JsonFields::integer(object, "date"_L1);
    reply.email = JsonFields::text(object, "email"_L1);
    reply.name = JsonFields::text(object, "name"_L1);
    reply.content = JsonFields::text(object, "content"_L1);
    return reply;
}

QList<Replies> Replies::listFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &Replies::fromJson);
}
