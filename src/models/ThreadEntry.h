#pragma once

#include "Comments.h"
#include "Replies.h"

#include <QString>
#include <optional>

// One row of a comment or reply thread: the record's fields and, decoded once when the row
// is made, its text. A content that is not Base64 of UTF-8 has no text.
struct ThreadEntry
{
    qint64 id = 0;
    qint64 date = 0;
    qint64 replies = 0; // replies to a comment; 0 for a reply
    QString email;
    QString name;
    QString content;           // as the service holds it: Base64
    std::optional<QString> text; // decoded `content`; none when it does not decode

    ThreadEntry() = default;
    explicit ThreadEntry(const Comments &comment);
    explicit ThreadEntry(const Replies &reply);

    // Replaces the encoded text and decodes it again.
    void setContent(const QString &encoded);
    // The character the author's avatar shows: the first of the name, "?" without one.
    QString initial() const;
};
