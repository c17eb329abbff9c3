#pragma once

#include "CommentThreadModel.h"

#include <QtQml/qqmlregistration.h>

// The comments of one media item (see CommentThreadModel). Made by the comments screen and
// gone with it.
class CommentsModel : public CommentThreadModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 mediaId READ parentId WRITE setParentId NOTIFY changed)
    // The same list object for the model's whole life.
    Q_PROPERTY(ThreadEntriesModel *comments READ entries CONSTANT)

public:
    static const Wire wire;

    // For QML: the program's content service and signed-in user; loads once mediaId and
    // totalCount are set.
    explicit CommentsModel(QObject *parent = nullptr);
    // Starts loading the newest page at once.
    CommentsModel(ContentService &service, qint64 mediaId, std::optional<Userdata> user, qint64 totalCount,
                  QObject *parent = nullptr);

    // The reply count the replies screen of comment `id` handed back.
    Q_INVOKABLE void setRepliesCount(qint64 id, qint64 count) { entries()->setReplies(id, count); }
};
