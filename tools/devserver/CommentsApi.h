#pragma once

#include <QJsonObject>
#include <QString>

class ApiRequest;
class DevServer;
class Store;

// Comment threads of media items and reply threads of comments. Both are read newest page
// first with an id cursor ("id" 0, then the id of the oldest entry held); texts travel as
// Base64 and are stored as sent. Only the author may edit; deleting checks the author when
// the request names one ("email"), since the program's delete requests carry no e-mail.
class CommentsApi
{
public:
    static constexpr int pageSize = 10;

    explicit CommentsApi(Store &store);
    void install(DevServer &server);

    // One kind of thread: comments under media items, or replies under comments.
    struct Thread
    {
        QString table;        // "comments" / "replies"
        QString parentColumn; // "media_id" / "comment_id"
        const char *parentKey; // request key of the parent: "media" / "comment"
        QString parentTable;  // "media" / "comments"
    };

private:
    QJsonObject load(const Thread &thread, const ApiRequest &request) const;
    QJsonObject post(const Thread &thread, const ApiRequest &request) const;
    QJsonObject edit(const Thread &thread, const ApiRequest &request) const;
    QJsonObject remove(const Thread &thread, const ApiRequest &request) const;
    QJsonObject report(const ApiRequest &request) const;

    qint64 existingParent(const Thread &thread, const ApiRequest &request) const;
    QVariantMap existingEntry(const Thread &thread, qint64 id, qint64 parent) const;
    QJsonObject entryJson(const Thread &thread, const QVariantMap &row) const;
    QString totalCount(const Thread &thread, qint64 parent) const;

    Store &m_store;
};
