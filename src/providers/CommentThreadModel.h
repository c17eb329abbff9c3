#pragma once

#include "models/ThreadEntriesModel.h"
#include "models/ThreadPage.h"
#include "models/Userdata.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <optional>

class ContentService;

// One open thread, comments of a media item or replies to a comment, as its screen shows it:
// loaded newest page first with an id cursor, older pages on demand; new entries posted;
// entries edited and deleted by their author and reported by anybody; and the thread's
// total, which the screen hands back to its opener. CommentsModel and RepliesModel are this
// with their endpoints and records.
//
// The screen shows what the model asks for: a progress dialog while `progressText` is set
// (edit, delete, report), an error alert on alert(), a jump to the newest entry on
// jumpToNewest(), and an empty input on posted(). Page requests go with the model; posts,
// edits, deletions and reports reach the service even when the screen has closed by then.
// Nothing that arrives after the model is gone touches anything.
class CommentThreadModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(qint64 totalCount READ totalCount WRITE setTotalCount NOTIFY changed)
    Q_PROPERTY(QVariant userdata READ userdataValue WRITE setUserdataValue NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isPosting READ isPosting NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    // How a kind of thread travels: its endpoints, the request key of its parent, the
    // "type" of its reports and how its records decode.
    struct Wire
    {
        QString load;
        QString post;
        QString edit;
        QString remove;
        QString parentKey;
        QString reportType;
        ThreadPage (*decodePage)(const QByteArray &body);
        ThreadEntry (*decodeEntry)(const QJsonObject &object);
    };

    // The wait after the first page before the list jumps to the newest entry, so that the
    // list has laid out its rows.
    static constexpr int firstJumpDelayMs = 50;

    static const QString loadMoreErrorMessage;
    static const QString postErrorMessage;
    static const QString editErrorMessage;
    static const QString deleteErrorMessage;
    static const QString reportErrorMessage;
    static const QString editProgressText;
    static const QString deleteProgressText;
    static const QString reportProgressText;

    qint64 parentId() const { return m_parentId; }
    qint64 totalCount() const { return m_totalCount; }
    const std::optional<Userdata> &userdata() const { return m_userdata; }
    bool isLoading() const { return m_isLoading; }
    bool isPosting() const { return m_isPosting; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    QString progressText() const { return m_progressText; }
    ThreadEntriesModel *entries() const { return m_entries; }

    // The count the opener knows; replaced by the service's after posts and deletions.
    void setTotalCount(qint64 count);
    // The signed-in user, who posts and owns entries; none: nobody.
    void setUserdata(const std::optional<Userdata> &user);

    // Loads the newest page in place of the list.
    Q_INVOKABLE void loadComments();
    // Loads the page before the oldest entry held and puts it at the top.
    Q_INVOKABLE void loadMoreComments();
    // Posts `text` (encoded here) as the signed-in user.
    Q_INVOKABLE void makeComment(const QString &text);
    // The author's changes; `index` is where the entry was when asked, the entry is found by id.
    Q_INVOKABLE void editComment(qint64 id, const QString &text, int index);
    Q_INVOKABLE void deleteComment(qint64 id, int index);
    // Reports the entry with one of Strings::reportCommentsList; it leaves the list at once.
    Q_INVOKABLE void reportComment(qint64 id, int index, const QString &reason);
    // Whether `email` is the signed-in user's.
    Q_INVOKABLE bool isUser(const QString &email) const;

    void classBegin() override {}
    // Made by QML: loads once the properties are set.
    void componentComplete() override { loadComments(); }

signals:
    void changed();
    void alert(const QString &message);
    void jumpToNewest();
    void posted();

protected:
    CommentThreadModel(Wire wire, ContentService &service, qint64 parentId, std::optional<Userdata> user,
                       qint64 totalCount, QObject *parent);
    void setParentId(qint64 id);

private:
    QCoro::Task<std::optional<ThreadPage>> fetchPage(qint64 cursor);
    QCoro::Task<> fetchComments();
    QCoro::Task<> fetchMoreComments(qint64 oldestId);
    QCoro::Task<> constructComment(QString text);
    QCoro::Task<> sendEdit(qint64 id, QString encoded);
    QCoro::Task<> sendDelete(qint64 id);
    QCoro::Task<> sendReport(qint64 id, QString reason);
    // Decodes a page body on a background worker.
    QCoro::Task<ThreadPage> decodeInBackground(QByteArray body) const;
    // Sends an action that changes the thread and returns the answer's object once it has
    // passed the "status" test. Not cut off when the model goes.
    QCoro::Task<QJsonObject> sendAction(QString endpoint, QJsonObject request);
    QJsonObject parentRequest(std::initializer_list<std::pair<QString, QJsonValue>> fields) const;

    void setComments(const ThreadPage &page);
    void setCommentsFetchError();
    void setMoreArticles(const ThreadPage &page);
    void loadMoreCommentsError();
    void setComment(const ThreadEntry &entry);
    void makeCommentsError();
    void processingErrorMessage(const QString &message);
    void setProgress(const QString &text);

    QVariant userdataValue() const;
    void setUserdataValue(const QVariant &value);

    Wire m_wire;
    ContentService &m_service;
    qint64 m_parentId;
    qint64 m_totalCount;
    std::optional<Userdata> m_userdata;
    bool m_isLoading = false;
    bool m_isPosting = false;
    bool m_hasMore = false;
    bool m_isLoadingMore = false;
    QString m_progressText;
    ThreadEntriesModel *m_entries; // child of this object
};
