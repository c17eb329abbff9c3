/*
 * Serves comments and replies through one set of methods: a Thread constant supplies the table,
 * parent column and request key, so both kinds share their queries. Requests enter through the
 * handlers that install() registers, and the thread methods confirm that the parent exists before
 * they touch an entry. Broken or forbidden requests leave as an HttpError, which DevServer turns
 * into an error status. Writing also needs a signed-in user, and post(), edit() and remove()
 * change the store inside a transaction.
 */
#include "CommentsApi.h"

#include "AccountsApi.h"
#include "ApiRequest.h"
#include "DevServer.h"
#include "HttpError.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

// These names are pasted into the SQL text, since a table or column cannot be a bound value. They
// must stay constants; whatever comes from a request is bound with "?".
const CommentsApi::Thread comments{u"comments"_s, u"media_id"_s, "media", u"media"_s};
const CommentsApi::Thread replies{u"replies"_s, u"comment_id"_s, "comment", u"comments"_s};

// The texts are Base64 of UTF-8; anything else is a malformed request. Empty text is refused
// as a message to the user.
QString base64Content(const ApiRequest &request)
{
    // Decoding here only validates: the caller gets the trimmed text still encoded, and that is
    // what goes into the database. Characters outside Latin-1 become "?" in toLatin1(), which is
    // not in the Base64 alphabet, so they are refused too.
    const QString content = request.text("content").trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || content.contains(QChar(u' ')))
        throw HttpError(400, u"\"content\" must be Base64"_s);
    return content;
}

// Looks at the decoded bytes, because encoded whitespace is not empty: "ICA=" decodes to two
// spaces and counts as blank.
bool isBlank(const QString &base64)
{
    return QByteArray::fromBase64(base64.toLatin1()).trimmed().isEmpty();
}

// Returned rather than thrown, so the answer goes out with HTTP 200 and the failure shows only in
// "status".
QJsonObject refused(const QString &message)
{
    return QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, message}};
}

} // namespace

CommentsApi::CommentsApi(Store &store)
    : m_store(store)
{
}

// The handlers capture this object, so it must outlive the server's use of them.
void CommentsApi::install(DevServer &server)
{
    server.post(u"loadcomments"_s, [this](const ApiRequest &r) { return load(comments, r); });
    server.post(u"makecomment"_s, [this](const ApiRequest &r) { return post(comments, r); });
    server.post(u"editcomment"_s, [this](const ApiRequest &r) { return edit(comments, r); });
    server.post(u"deletecomment"_s, [this](const ApiRequest &r) { return remove(comments, r); });
    server.post(u"loadreplies"_s, [this](const ApiRequest &r) { return load(replies, r); });
    server.post(u"replycomment"_s, [this](const ApiRequest &r) { return post(replies, r); });
    server.post(u"editreply"_s, [this](const ApiRequest &r) { return edit(replies, r); });
    server.post(u"deletereply"_s, [this](const ApiRequest &r) { return remove(replies, r); });
    server.post(u"reportcomment"_s, [this](const ApiRequest &r) { return report(r); });
}

// Reads the parent id under the thread's own request key and returns it once a row is found; an
// invalid value from the query means there is none, answered with 404 such as "no media 7".
qint64 CommentsApi::existingParent(const Thread &thread, const ApiRequest &request) const
{
    const qint64 parent = request.integer(thread.parentKey);
    if (!m_store.value(u"SELECT 1 FROM %1 WHERE id = ?"_s.arg(thread.parentTable), {parent}).isValid())
        throw HttpError(404, u"no %1 %2"_s.arg(QLatin1String(thread.parentKey)).arg(parent));
    return parent;
}

// Matches the id and the parent together, so an entry that exists under another parent is also a
// 404 and cannot be edited or deleted through the wrong thread.
QVariantMap CommentsApi::existingEntry(const Thread &thread, qint64 id, qint64 parent) const
{
    const QVariantMap row = m_store.select(u"SELECT * FROM %1 WHERE id = ? AND %2 = ?"_s.arg(thread.table, thread.parentColumn),
                                           {id, parent}).value(0);
    if (row.isEmpty())
        throw HttpError(404, u"no entry %1 in this thread"_s.arg(id));
    return row;
}

QJsonObject CommentsApi::entryJson(const Thread &thread, const QVariantMap &row) const
{
    QJsonObject entry{{u"id"_s, row[u"id"_s].toLongLong()},
                      {thread.parentColumn, row[thread.parentColumn].toLongLong()},
                      {u"date"_s, row[u"date"_s].toLongLong()},
                      {u"email"_s, row[u"email"_s].toString()},
                      {u"name"_s, row[u"name"_s].toString()},
                      {u"content"_s, row[u"content"_s].toString()},
                      {u"edited"_s, row[u"edited"_s].toInt()}};
    // Only comments have replies to count. This runs one more query per comment, up to ten for a
    // full page.
    if (thread.table == "comments"_L1) {
        entry.insert("replies"_L1, m_store.value(u"SELECT COUNT(*) FROM replies WHERE comment_id = ?"_s,
                                                 {row[u"id"_s]}).toLongLong());
    }
    return entry;
}

// The total is sent as a JSON string, unlike the numeric "replies" count in an entry.
QString CommentsApi::totalCount(const Thread &thread, qint64 parent) const
{
    return QString::number(
        m_store.value(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(thread.table, thread.parentColumn), {parent}).toLongLong());
}

QJsonObject CommentsApi::load(const Thread &thread, const ApiRequest &request) const
{
    const qint64 parent = existingParent(thread, request);
    const qint64 cursor = request.integer("id");
    // Asks for one row more than a page holds; the extra row is never sent and only tells whether
    // older entries remain. With ids 1 to 25, cursor 0 reads 25 down to 15, sends 25 to 16 and
    // sets "has_more"; cursor 16 then continues at 15. Because the cursor is an id and not an
    // offset, entries posted in between do not shift the next page.
    const auto rows = m_store.select(u"SELECT * FROM %1 WHERE %2 = ? AND (? = 0 OR id < ?) ORDER BY id DESC LIMIT ?"_s
                                         .arg(thread.table, thread.parentColumn),
                                     {parent, cursor, cursor, pageSize + 1});
    QJsonArray entries;
    for (qsizetype i = 0; i < rows.size() && i < pageSize; ++i)
        entries.append(entryJson(thread, rows[i]));
    return QJsonObject{{u"status"_s, u"ok"_s}, {u"has_more"_s, rows.size() > pageSize}, {u"comments"_s, entries}};
}

QJsonObject CommentsApi::post(const Thread &thread, const ApiRequest &request) const
{
    const QString content = base64Content(request);
    const QString email = AccountsApi::signedInUser(m_store, request);
    const qint64 parent = existingParent(thread, request);
    if (isBlank(content))
        return refused(u"Escreva algo antes de enviar."_s);
    // The name is stored with the entry, so loading a thread needs no look-up in users.
    const QString name = m_store.value(u"SELECT name FROM users WHERE email = ?"_s, {email}).toString();
    return m_store.transaction([&] {
        const qint64 id = m_store.insert(u"INSERT INTO %1 (%2, email, name, content, date, edited) VALUES (?, ?, ?, ?, ?, 0)"_s
                                             .arg(thread.table, thread.parentColumn),
                                         {parent, email, name, content, QDateTime::currentSecsSinceEpoch()});
        // The count already includes the new entry, and the entry is read back from its row, so
        // the answer has the same shape as one from load().
        return QJsonObject{{u"status"_s, u"ok"_s},
                           {u"message"_s, u"Publicado."_s},
                           {u"total_count"_s, totalCount(thread, parent)},
                           {u"comment"_s, entryJson(thread, existingEntry(thread, id, parent))}};
    });
}

QJsonObject CommentsApi::edit(const Thread &thread, const ApiRequest &request) const
{
    const QString content = base64Content(request);
    const QString email = AccountsApi::signedInUser(m_store, request);
    const qint64 parent = existingParent(thread, request);
    const qint64 id = request.integer("id");
    if (isBlank(content))
        return refused(u"Escreva algo antes de salvar."_s);
    return m_store.transaction([&] {
        // The e-mail stored with the entry is compared with the signed-in user before anything is
        // written; a mismatch throws and leaves the transaction early.
        if (existingEntry(thread, id, parent)[u"email"_s].toString() != email)
            throw HttpError(403, u"only the author may edit this"_s);
        // Only the text and the "edited" mark change; the date stays that of the first posting,
        // and paging by id keeps the entry in its place.
        m_store.exec(u"UPDATE %1 SET content = ?, edited = 1 WHERE id = ?"_s.arg(thread.table), {content, id});
        return QJsonObject{{u"status"_s, u"ok"_s},
                           {u"message"_s, u"Editado."_s},
                           {u"comment"_s, entryJson(thread, existingEntry(thread, id, parent))}};
    });
}

QJsonObject CommentsApi::remove(const Thread &thread, const ApiRequest &request) const
{
    const qint64 parent = existingParent(thread, request);
    const qint64 id = request.integer("id");
    const QString email = AccountsApi::signedInUser(m_store, request);
    return m_store.transaction([&] {
        // The entry is fetched before the delete because its author must still be readable; a
        // second delete of the same id therefore ends in 404.
        const QVariantMap entry = existingEntry(thread, id, parent);
        if (entry[u"email"_s].toString() != email)
            throw HttpError(403, u"only the author may delete this"_s);
        m_store.exec(u"DELETE FROM %1 WHERE id = ?"_s.arg(thread.table), {id});
        // Replies go with their comment in the same transaction, so none are left pointing at a
        // missing parent.
        if (thread.table == "comments"_L1)
            m_store.exec(u"DELETE FROM replies WHERE comment_id = ?"_s, {id});
        // Counted after the delete: removing one of three entries reports "2".
        return QJsonObject{{u"status"_s, u"ok"_s},
                           {u"message"_s, u"Excluído."_s},
                           {u"total_count"_s, totalCount(thread, parent)}};
    });
}

QJsonObject CommentsApi::report(const ApiRequest &request) const
{
    const qint64 id = request.integer("id");
    const QString type = request.text("type");
    const QString reason = request.text("reason");
    const QString email = AccountsApi::signedInUser(m_store, request);
    // The request's "type" picks one of two fixed threads, so its text never reaches the SQL as a
    // table name.
    const Thread *thread = type == "comments"_L1 ? &comments : type == "replies"_L1 ? &replies : nullptr;
    if (!thread)
        throw HttpError(400, u"\"type\" must be \"comments\" or \"replies\""_s);
    if (!m_store.value(u"SELECT 1 FROM %1 WHERE id = ?"_s.arg(thread->table), {id}).isValid())
        throw HttpError(404, u"no entry %1"_s.arg(id));
    // The type is saved beside the id because comments and replies are numbered in separate
    // tables, and the id alone would not tell which one is meant.
    m_store.insert(u"INSERT INTO reports (target_id, type, reason, email, date) VALUES (?, ?, ?, ?, ?)"_s,
                   {id, type, reason, email, QDateTime::currentSecsSinceEpoch()});
    return QJsonObject{{u"status"_s, u"ok"_s}, {u"message"_s, u"Obrigado! Vamos analisar."_s}};
}
