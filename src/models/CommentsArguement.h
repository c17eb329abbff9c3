#pragma once

#include <QMetaType>
#include <QVariant>

// The argument of the comments and replies routes: the media item (or the comment) the
// thread belongs to, and the count shown until the screen has loaded its own.
struct CommentsArguement
{
    Q_GADGET
    Q_PROPERTY(QVariant item MEMBER item)
    Q_PROPERTY(qint64 count MEMBER count)

public:
    QVariant item;
    qint64 count = 0;
};

Q_DECLARE_METATYPE(CommentsArguement)
