/*
 * Builds a thread row from a comment or a reply: both constructors copy the plain fields and leave
 * the encoded text to setContent(), which keeps `content` and `text` in step.
 */
#include "ThreadEntry.h"

#include "FormatError.h"
#include "utils/Utility.h"

ThreadEntry::ThreadEntry(const Comments &comment)
    : id(comment.id)
    , date(comment.date)
    , replies(comment.replies)
    , email(comment.email)
    , name(comment.name)
{
    setContent(comment.content);
}

ThreadEntry::ThreadEntry(const Replies &reply)
    : id(reply.id)
    , date(reply.date)
    , email(reply.email)
    , name(reply.name)
{
    setContent(reply.content);
}

void ThreadEntry::setContent(const QString &encoded)
{
    content = encoded;
    try {
        text = Utility::getBase64DecodedString(encoded);
    } catch (const FormatError &) {
        // Drops the text of an earlier content, so that a row never pairs old words with new
        // content.
        text.reset();
    }
}

QString ThreadEntry::initial() const
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A whole character, also when it lies outside the Basic Multilingual Plane.
    const int length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(length);
}
