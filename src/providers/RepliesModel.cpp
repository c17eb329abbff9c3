/*
 * Gives CommentThreadModel what makes its thread one of replies: the request names, the JSON keys
 * and the decoders for a page and for a single reply.
 */
#include "RepliesModel.h"

#include "app/AppRegistry.h"
#include "providers/AppStateNotifier.h"

using namespace Qt::Literals::StringLiterals;

// Replies come under "comments" in a page and under "comment" when posted, like comments.
const CommentThreadModel::Wire RepliesModel::wire = {
    u"loadreplies"_s,
    u"replycomment"_s,
    u"editreply"_s,
    u"deletereply"_s,
    u"comment"_s,
    u"replies"_s,
    &ThreadPage::decode<Replies>,
    [](const QJsonObject &object) { return ThreadEntry(Replies::fromJson(object)); },
};

// AppRegistry::instance() must exist by now. Parent and total start at 0, so nothing is loaded
// here.
RepliesModel::RepliesModel(QObject *parent)
    : CommentThreadModel(wire, AppRegistry::instance()->contentService(), 0,
                         AppRegistry::instance()->appStateNotifier().userdata(), 0, parent)
{
}

RepliesModel::RepliesModel(ContentService &service, qint64 commentId, std::optional<Userdata> user,
                           qint64 totalCount, QObject *parent)
    : CommentThreadModel(wire, service, commentId, std::move(user), totalCount, parent)
{
    loadComments();
}
