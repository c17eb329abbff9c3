#pragma once

#include "CommentThreadModel.h"

#include <QtQml/qqmlregistration.h>

// The replies to one comment (see CommentThreadModel), with the same operations and texts as
// the comments. Made by the replies screen and gone with it.
class RepliesModel : public CommentThreadModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 commentId READ parentId WRITE setParentId NOTIFY changed)
    // The same list object for the model's whole life.
    Q_PROPERTY(ThreadEntriesModel *replies READ entries CONSTANT)

public:
    static const Wire wire;

    // For QML: the program's content service and signed-in user; loads once commentId and
    // totalCount are set.
    explicit RepliesModel(QObject *parent = nullptr);
    // Starts loading the newest page at once.
    RepliesModel(ContentService &service, qint64 commentId, std::optional<Userdata> user, qint64 totalCount,
                 QObject *parent = nullptr);
};
