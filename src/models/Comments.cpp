/*
 * Turns the service's comment objects into records. The list decoder hands each array item to the
 * single-item decoder, and an exception from any field leaves the caller without a list.
 */
#include "Comments.h"

#include "JsonArrays.h"
#include "JsonFields.h"

using namespace Qt::Literals::StringLiterals;

Comments Comments::fromJson(const QJsonObject &object)
{
    JsonFields::integer(object, "media_id"_L1);
    JsonFields::integer(object, "edited"_L1);
    Comments comment;
    comment.id = JsonFields::integer(object, "id"_L1);
    comment.date = JsonFields::integer(object, "date"_L1);
    comment.replies = JsonFields::integer(object, "replies"_L1);
    comment.email = JsonFields::text(object, "email"_L1);
    comment.name = JsonFields::text(object, "name"_L1);
    // Still Base64 here; nothing in this decoder unpacks it.
    comment.content = JsonFields::text(object, "content"_L1);
    return comment;
}

QList<Comments> Comments::listFromJson(const QJsonArray &array)
{
    return JsonArrays::decode(array, &Comments::fromJson);
}
