/*
 * Supplies CommentThreadModel with what is particular to comments: the request names, the reply
 * keys and the decoders. Both constructors pass the same table.
 */
#include "CommentsModel.h"

#include "app/AppRegistry.h"
#include "providers/AppStateNotifier.h"

using namespace Qt::Literals::StringLiterals;

const CommentThreadModel::Wire CommentsModel::wire = {
    u"loadcomments"_s,
    u"makecomment"_s,
    u"editcomment"_s,
    u"deletecomment"_s,
    u"media"_s,
    u"comments"_s,
    &ThreadPage::decode<Comments>,
    [](const QJsonObject &object) { return ThreadEntry(Comments::fromJson(object)); },
};

// With id and total at 0 no load is started here.
CommentsModel::CommentsModel(QObject *parent)
    : CommentThreadModel(wire, AppRegistry::instance()->contentService(), 0,
                         AppRegistry::instance()->appStateNotifier().userdata(), 0, parent)
{
}

CommentsModel::CommentsModel(ContentService &service, qint64 mediaId, std::optional<Userdata> user,
                             qint64 totalCount, QObject *parent)
    : CommentThreadModel(wire, service, mediaId, std::move(user), totalCount, parent)
{
    // Id and total are known already, so nothing has to be set first.
    loadComments();
}
