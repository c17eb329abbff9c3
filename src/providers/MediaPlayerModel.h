#pragma once

#include "models/Media.h"
#include "models/Userdata.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ActionSender;
class ContentService;
class Preferences;

// The likes, comment count and auto-play setting of the item a player page shows; reports
// views and likes to the service. Each player page makes its own. The counts it asks for die
// with it; views and likes go through the application's ActionSender and reach the service
// even when the page has closed.
class MediaPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant media READ mediaValue NOTIFY changed)
    Q_PROPERTY(qint64 totalComments READ totalComments WRITE setTotalComments NOTIFY changed)
    Q_PROPERTY(qint64 totalLikes READ totalLikes NOTIFY changed)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY changed)
    Q_PROPERTY(bool autoPlay READ autoPlay NOTIFY changed)

public:
    // For QML: the program's services and signed-in user.
    explicit MediaPlayerModel(QObject *parent = nullptr);
    MediaPlayerModel(ContentService &service, ActionSender &actions, Preferences &preferences,
                     std::optional<Userdata> user, std::optional<Media> media, QObject *parent = nullptr);

    qint64 totalComments() const { return m_totalComments; }
    qint64 totalLikes() const { return m_totalLikes; }
    bool isLiked() const { return m_isLiked; }
    bool autoPlay() const { return m_autoPlay; }
    const std::optional<Media> &media() const { return m_media; }

    QCoro::Task<> getMediaAutoPlay();
    QCoro::Task<> setMediaAutoPlay(bool value);
    // Points the bar at `media`: its own counts first, then fresh ones and one recorded view.
    void setMediaLikesCommentsCount(const Media &media);
    QCoro::Task<> getMediaLikesCommentsCount();
    QCoro::Task<> updateViewsCount();
    QCoro::Task<> likePost(QString action);

    Q_INVOKABLE void showMedia(const QVariant &media) { setMediaLikesCommentsCount(media.value<Media>()); }
    Q_INVOKABLE void toggleLike() { likePost(m_isLiked ? QStringLiteral("unlike") : QStringLiteral("like")); }
    Q_INVOKABLE void toggleAutoPlay() { setMediaAutoPlay(!m_autoPlay); }
    // The count the comments screen handed back when it closed.
    void setTotalComments(qint64 count);

signals:
    void changed();

private:
    QVariant mediaValue() const { return m_media ? QVariant::fromValue(*m_media) : QVariant(); }

    ContentService &m_service;
    ActionSender &m_actions;
    Preferences &m_preferences;
    std::optional<Userdata> m_userdata;
    std::optional<Media> m_media;
    qint64 m_totalComments = 0;
    qint64 m_totalLikes = 0;
    bool m_isLiked = false;
    bool m_autoPlay = true;
};
