/*
 * Keeps the likes, comments and auto-play state of the media item at hand. A new item first shows
 * the counts its record carries, then the service's answer replaces them, while a view is reported
 * alongside. A like changes the totals at once and is undone if the service does not accept it.
 * The coroutines are started without being waited for, so those that touch members after a wait
 * first check that the object still exists.
 */
#include "MediaPlayerModel.h"

#include "app/AppRegistry.h"
#include "app/Preferences.h"
#include "models/JsonFields.h"
#include "providers/AppStateNotifier.h"
#include "service/ActionSender.h"
#include "service/ContentService.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcReactions, "tonvela.reactions")

namespace {
const auto autoPlayKey = u"set_auto_play_media"_s;
}

// Starts without an item: requests and likes return at once until setMediaLikesCommentsCount()
// brings one.
MediaPlayerModel::MediaPlayerModel(QObject *parent)
    : MediaPlayerModel(AppRegistry::instance()->contentService(), AppRegistry::instance()->actionSender(),
                       AppRegistry::instance()->preferences(),
                       AppRegistry::instance()->appStateNotifier().userdata(), std::nullopt, parent)
{
}

MediaPlayerModel::MediaPlayerModel(ContentService &service, ActionSender &actions, Preferences &preferences,
                                   std::optional<Userdata> user, std::optional<Media> media, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_actions(actions)
    , m_preferences(preferences)
    , m_userdata(std::move(user))
{
    getMediaAutoPlay();
    if (media)
        setMediaLikesCommentsCount(*media);
}

QCoro::Task<> MediaPlayerModel::getMediaAutoPlay()
{
    QPointer<MediaPlayerModel> self(this);
    std::optional<bool> stored;
    try {
        stored = co_await m_preferences.getBool(autoPlayKey);
    } catch (const std::exception &error) {
        qCWarning(lcReactions) << "ignoring the stored auto-play setting:" << error.what();
    }
    if (!self)
        co_return;
    // With nothing stored, or a value that cannot be read, the current setting stays.
    if (stored)
        m_autoPlay = *stored;
    emit changed();
}

QCoro::Task<> MediaPlayerModel::setMediaAutoPlay(bool value)
{
    QPointer<MediaPlayerModel> self(this);
    // Stored first: if the write throws, the lines below do not run and the setting shown stays
    // the old one.
    co_await m_preferences.setBool(autoPlayKey, value);
    if (!self)
        co_return;
    m_autoPlay = value;
    emit changed();
}

void MediaPlayerModel::setMediaLikesCommentsCount(const Media &media)
{
    // Set before the two calls at the end, which read the id from it and do nothing without an
    // item.
    m_media = media;
    m_totalComments = media.commentsCount.value_or(0);
    m_totalLikes = media.likesCount.value_or(0);
    m_isLiked = media.userLiked.value_or(false);
    updateViewsCount();
    getMediaLikesCommentsCount();
}

QCoro::Task<> MediaPlayerModel::getMediaLikesCommentsCount()
{
    if (!m_media)
        co_return;
    QPointer<MediaPlayerModel> self(this);
    QJsonObject request;
    request.insert(u"media"_s, m_media->id);
    // A missing user does not stop this request, unlike likePost(), which returns without one.
    request.insert(u"email"_s, ContentService::emailOrNull(m_userdata));
    const QString endpoint = u"getmediatotallikesandcomments"_s;
    try {
        const QByteArray body = co_await m_service.send(endpoint, request, this);
        if (!self)
            co_return;
        const QJsonObject answer = ContentService::parseObject(body);
        // Each count is taken as soon as it is read; a later bad key leaves the earlier ones.
        m_totalComments = JsonFields::integer(answer, "total_comments"_L1);
        m_totalLikes = JsonFields::integer(answer, "total_likes"_L1);
        const QJsonValue liked = answer.value("isLiked"_L1);
        // toBool() alone would turn a missing or mistyped key into false and show the item as not
        // liked; throwing leaves the flag as it was.
        if (!liked.isBool())
            throw ServiceError(ServiceError::Kind::Format, u"\"isLiked\" is not a boolean"_s);
        m_isLiked = liked.toBool();
        emit changed();
    } catch (const std::exception &error) {
        qCWarning(lcReactions) << "likes and comments not loaded:" << error.what();
    }
}

// The view is counted at the service even when the page closes before the answer comes;
// nothing here is touched after the wait.
QCoro::Task<> MediaPlayerModel::updateViewsCount()
{
    if (!m_media)
        co_return;
    QJsonObject request;
    request.insert(u"media"_s, m_media->id);
    co_await m_actions.send(u"update_media_total_views"_s, request);
}

QCoro::Task<> MediaPlayerModel::likePost(QString action)
{
    if (!m_userdata || !m_media)
        co_return;
    // Any text other than "like" counts as taking the like back here, though the service receives
    // the text unchanged.
    const bool like = action == "like"_L1;
    // Copied because m_media may hold another item after the wait; the comparison below depends on
    // it.
    const qint64 id = m_media->id;
    m_totalLikes += like ? 1 : -1;
    m_isLiked = like;
    emit changed();
    QJsonObject request;
    request.insert(u"media"_s, id);
    request.insert(u"email"_s, m_userdata->email);
    request.insert(u"action"_s, action);
    // Like the view report: it reaches the service whatever happens to the page.
    QPointer<MediaPlayerModel> self(this);
    const bool accepted = co_await m_actions.send(u"likeunlikemedia"_s, request);
    // A like the service refused or never got is taken back, unless the bar has moved on
    // since (another item, or the user tapped again).
    if (!self || accepted || !m_media || m_media->id != id || m_isLiked != like)
        co_return;
    // Undone as a step and not from a saved total: a like on 10 shows 11, and a refusal brings it
    // back to 10.
    m_totalLikes += like ? -1 : 1;
    m_isLiked = !like;
    emit changed();
}

// The count replaces the old total and is not added to it; the next service answer or item
// overwrites it.
void MediaPlayerModel::setTotalComments(qint64 count)
{
    m_totalComments = count;
    emit changed();
}
