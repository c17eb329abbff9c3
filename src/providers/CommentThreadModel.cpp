/*
 * Runs one comment thread against the service: it reads pages, sends posts, edits, deletions and
 * reports, and applies the results to m_entries, which is kept oldest first. Public calls set a
 * busy flag or progress text and start a coroutine; that coroutine ends in a setter on success or
 * an error method on failure, and both clear the busy state. Exceptions are the one failure path,
 * whether from the network, the decoding or a refused action. After a wait, the coroutines test a
 * QPointer before touching the model.
 */
#include "CommentThreadModel.h"

#include "service/ContentService.h"
#include "service/ServiceError.h"
#include "utils/Utility.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcComments, "tonvela.comments")

const QString CommentThreadModel::loadMoreErrorMessage = u"Não é possível carregar mais comentários no momento.."_s;
const QString CommentThreadModel::postErrorMessage = u"Não é possível processar comentários no momento.."_s;
const QString CommentThreadModel::editErrorMessage = u"Não é possível editar este comentário no momento.."_s;
const QString CommentThreadModel::deleteErrorMessage = u"Não é possível excluir este comentário no momento.."_s;
const QString CommentThreadModel::reportErrorMessage = u"Comentário do relatório de erros"_s;
const QString CommentThreadModel::editProgressText = u"Editar Comentário"_s;
const QString CommentThreadModel::deleteProgressText = u"Excluindo comentário"_s;
const QString CommentThreadModel::reportProgressText = u"Comentário de relatório"_s;

namespace {

// The thread's new total, which the service sends as a text of decimal digits; anything else
// (a JSON number included) fails the action.
qint64 totalCountOf(const QJsonObject &answer)
{
    // A missing key gives an undefined value, which fails isString(). "42" passes; "", "-1" and
    // the number 42 throw. Eighteen digits at most always fit in a qint64, whose largest value has
    // nineteen, so the conversion below cannot overflow.
    const QJsonValue value = answer.value("total_count"_L1);
    const QString digits = value.toString();
    const bool valid = value.isString() && !digits.isEmpty() && digits.size() <= 18
                       && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!valid)
        throw ServiceError(ServiceError::Kind::Format, u"\"total_count\" is not a text of digits"_s);
    return digits.toLongLong();
}

// Turns a page that comes newest first into the list's order: ids 9, 8, 7 become 7, 8, 9. The
// argument is a copy of its own, so the caller's page is unchanged.
QList<ThreadEntry> reversed(QList<ThreadEntry> entries)
{
    std::reverse(entries.begin(), entries.end());
    return entries;
}

} // namespace

CommentThreadModel::CommentThreadModel(Wire wire, ContentService &service, qint64 parentId,
                                       std::optional<Userdata> user, qint64 totalCount, QObject *parent)
    : QObject(parent)
    , m_wire(std::move(wire))
    , m_service(service)
    , m_parentId(parentId)
    , m_totalCount(totalCount)
    , m_entries(new ThreadEntriesModel(this))
{
    // Goes through the setter so that the entries list learns the owner's address too; m_entries
    // must therefore exist by now. Nothing is loaded here: loadComments() does that, called by
    // componentComplete() for a model made in QML.
    setUserdata(user);
}

void CommentThreadModel::setParentId(qint64 id)
{
    m_parentId = id;
    emit changed();
}

void CommentThreadModel::setTotalCount(qint64 count)
{
    m_totalCount = count;
    emit changed();
}

void CommentThreadModel::setUserdata(const std::optional<Userdata> &user)
{
    m_userdata = user;
    // The list keeps its own copy of the address, so it must be updated whenever the user changes;
    // an empty one stands for nobody.
    m_entries->setOwnerEmail(user ? user->email : QString());
    emit changed();
}

QVariant CommentThreadModel::userdataValue() const
{
    return m_userdata ? QVariant::fromValue(*m_userdata) : QVariant();
}

void CommentThreadModel::setUserdataValue(const QVariant &value)
{
    // Null, undefined or a value of another type signs the user out instead of failing.
    setUserdata(value.canConvert<Userdata>() && !value.isNull() ? std::optional(value.value<Userdata>()) : std::nullopt);
}

bool CommentThreadModel::isUser(const QString &email) const
{
    // The empty test keeps an entry without an address from matching a user whose address is empty
    // too.
    return m_userdata && !m_userdata->email.isEmpty() && email == m_userdata->email;
}

QJsonObject CommentThreadModel::parentRequest(std::initializer_list<std::pair<QString, QJsonValue>> fields) const
{
    QJsonObject request;
    for (const auto &[key, value] : fields)
        request.insert(key, value);
    // Inserted last, so the parent's id wins if a field has the same key. A page request thus
    // carries "id" as its cursor and the parent under the key of this kind of thread.
    request.insert(m_wire.parentKey, m_parentId);
    return request;
}

// The worker gets copies of the body and of the decoding function, so it touches nothing of the
// model and may outlive it.
QCoro::Task<ThreadPage> CommentThreadModel::decodeInBackground(QByteArray body) const
{
    // (kept in a variable: g++ 12 mishandles lambda temporaries inside co_await)
    QFuture<ThreadPage> decoded = QtConcurrent::run([body, decode = m_wire.decodePage](QPromise<ThreadPage> &promise) {
        try {
            promise.addResult(decode(body));
        } catch (...) {
            // Hands the original exception to the future, which throws it again at the co_await
            // below; the callers' handlers then see its own message.
            promise.setException(std::current_exception());
        }
    });
    co_return co_await decoded;
}

// Pages

void CommentThreadModel::loadComments()
{
    m_isLoading = true;
    emit changed();
    fetchComments();
}

// The page of entries older than `cursor` (0: the newest page), decoded off the UI thread;
// nothing once the model has gone (the request is the model's own and ends with it).
QCoro::Task<std::optional<ThreadPage>> CommentThreadModel::fetchPage(qint64 cursor)
{
    QPointer<CommentThreadModel> self(this);
    QCoro::Task<QByteArray> sending = m_service.send(m_wire.load, parentRequest({{u"id"_s, cursor}}), this);
    const QByteArray body = co_await std::move(sending);
    // Tested before decodeInBackground(), which reads m_wire and so needs a living model.
    if (!self)
        co_return std::nullopt;
    QCoro::Task<ThreadPage> decoding = decodeInBackground(body);
    co_return co_await std::move(decoding);
}

QCoro::Task<> CommentThreadModel::fetchComments()
{
    QPointer<CommentThreadModel> self(this);
    try {
        QCoro::Task<std::optional<ThreadPage>> fetching = fetchPage(0);
        const std::optional<ThreadPage> page = co_await std::move(fetching);
        // An empty page means that the model went during the fetch; it is not an error and raises
        // no alert.
        if (!self || !page)
            co_return;
        setComments(*page);
    } catch (const std::exception &error) {
        qCWarning(lcComments) << m_wire.load << "first page failed:" << error.what();
        if (self)
            setCommentsFetchError();
    }
}

void CommentThreadModel::setComments(const ThreadPage &page)
{
    // Replaces the entries held, unlike setMoreArticles(), which adds to them.
    m_entries->setEntries(reversed(page.entries));
    m_hasMore = page.hasMore;
    m_isLoading = false;
    emit changed();
    // One or two entries cause no jump. The timer has this object as its context, so it does not
    // fire if the model is destroyed during the delay.
    if (m_entries->count() > 2)
        QTimer::singleShot(firstJumpDelayMs, this, &CommentThreadModel::jumpToNewest);
}

void CommentThreadModel::setCommentsFetchError()
{
    // The entries already held stay, and no alert is raised, unlike after a failed older page.
    m_isLoading = false;
    emit changed();
}

void CommentThreadModel::loadMoreComments()
{
    // A second request while one is under way would use the same cursor and add the same page
    // twice. An empty list has no oldest entry to serve as the cursor, and constFirst() must not
    // be called on it.
    if (m_isLoadingMore || m_entries->count() == 0)
        return;
    m_isLoadingMore = true;
    // The list is oldest first, so its first id is the cursor: with 21 to 40 held, the service is
    // asked for entries before 21.
    fetchMoreComments(m_entries->entries().constFirst().id);
    emit changed();
}

QCoro::Task<> CommentThreadModel::fetchMoreComments(qint64 oldestId)
{
    QPointer<CommentThreadModel> self(this);
    try {
        QCoro::Task<std::optional<ThreadPage>> fetching = fetchPage(oldestId);
        const std::optional<ThreadPage> page = co_await std::move(fetching);
        if (!self || !page)
            co_return;
        setMoreArticles(*page);
    } catch (const std::exception &error) {
        qCWarning(lcComments) << m_wire.load << "older page failed:" << error.what();
        if (self)
            loadMoreCommentsError();
    }
}

void CommentThreadModel::setMoreArticles(const ThreadPage &page)
{
    // With 21 at the top, a page of 20, 19, 18 is turned to 18, 19, 20 and placed above it, so the
    // whole list stays in order.
    m_entries->prependEntries(reversed(page.entries));
    m_hasMore = page.hasMore;
    m_isLoadingMore = false;
    emit changed();
}

void CommentThreadModel::loadMoreCommentsError()
{
    // Cleared before the alert, so that a new attempt is possible at once; the entries and
    // m_hasMore are as before, and the next try uses the same cursor.
    m_isLoadingMore = false;
    emit changed();
    emit alert(loadMoreErrorMessage);
}

// Actions

QCoro::Task<QJsonObject> CommentThreadModel::sendAction(QString endpoint, QJsonObject request)
{
    // No requester: the request is not cut off when the screen, and this model, go.
    QCoro::Task<QByteArray> sending = m_service.send(endpoint, request);
    // No member is used from here on, so the coroutine can finish after the model has gone. Its
    // callers still test their own pointer before they apply the answer.
    const QJsonObject answer = ContentService::parseObject(co_await std::move(sending));
    ContentService::okTest(answer);
    co_return answer;
}

void CommentThreadModel::makeComment(const QString &text)
{
    // Must be set before the coroutine starts. With nobody signed in, constructComment() fails
    // before its first wait and makeCommentsError() has cleared the flag by the time control
    // returns; setting it afterwards would leave it on.
    m_isPosting = true;
    constructComment(text);
    emit changed();
}

QCoro::Task<> CommentThreadModel::constructComment(QString text)
{
    QPointer<CommentThreadModel> self(this);
    try {
        // Thrown instead of returned, so that this case ends in the handler below like a failed
        // request: logged, flag cleared, alert raised.
        if (!m_userdata)
            throw ServiceError(ServiceError::Kind::Refused, u"nobody is signed in"_s);
        const QJsonObject request = parentRequest(
            {{u"content"_s, Utility::getBase64EncodedString(text)}, {u"email"_s, m_userdata->email}});
        // Copied while the model is certain to exist; after the wait m_wire may be gone, yet the
        // answer is still decoded so that a bad one is logged.
        const auto decodeEntry = m_wire.decodeEntry;
        QCoro::Task<QJsonObject> sending = sendAction(m_wire.post, request);
        const QJsonObject answer = co_await std::move(sending);
        // Total and entry are both decoded before anything is changed, so a malformed answer
        // leaves the count and the list as they were.
        const qint64 total = totalCountOf(answer);
        const QJsonValue made = answer.value("comment"_L1);
        if (!made.isObject())
            throw ServiceError(ServiceError::Kind::Format, u"\"comment\" is not an object"_s);
        const ThreadEntry entry = decodeEntry(made.toObject());
        if (!self)
            co_return;
        m_totalCount = total;
        setComment(entry);
    } catch (const std::exception &error) {
        qCWarning(lcComments) << "posting failed:" << error.what();
        if (self)
            makeCommentsError();
    }
}

void CommentThreadModel::setComment(const ThreadEntry &entry)
{
    // Appended at the end, the newest place, before the signals go out, so the count below
    // includes it: the third entry is the first to cause a jump. This jump needs no delay timer,
    // unlike the one after the first page.
    m_entries->appendEntry(entry);
    m_isPosting = false;
    emit posted();
    emit changed();
    if (m_entries->count() > 2)
        emit jumpToNewest();
}

void CommentThreadModel::makeCommentsError()
{
    // posted() is not emitted here, so the screen is not told to empty its input and the text can
    // be sent again.
    m_isPosting = false;
    emit changed();
    emit alert(postErrorMessage);
}

void CommentThreadModel::editComment(qint64 id, const QString &text, int index)
{
    Q_UNUSED(index);
    // sendEdit() reads the user's address without a test of its own; it does so before its first
    // wait, while this call is still running.
    if (!m_userdata) {
        emit alert(editErrorMessage);
        return;
    }
    setProgress(editProgressText);
    sendEdit(id, Utility::getBase64EncodedString(text));
}

QCoro::Task<> CommentThreadModel::sendEdit(qint64 id, QString encoded)
{
    QPointer<CommentThreadModel> self(this);
    try {
        QCoro::Task<QJsonObject> sending = sendAction(
            m_wire.edit, parentRequest({{u"content"_s, encoded}, {u"id"_s, id}, {u"email"_s, m_userdata->email}}));
        co_await std::move(sending);
        if (!self)
            co_return;
        setProgress({});
        // The entry receives the same encoded text that was sent, so the list holds content in its
        // encoded form. It is changed only after the service has accepted the edit.
        m_entries->setContent(id, encoded);
        emit changed();
    } catch (const std::exception &error) {
        qCWarning(lcComments) << "editing" << id << "failed:" << error.what();
        if (self)
            processingErrorMessage(editErrorMessage);
    }
}

void CommentThreadModel::deleteComment(qint64 id, int index)
{
    Q_UNUSED(index);
    // A user is required although the request carries no address; without one, nothing is sent.
    if (!m_userdata) {
        emit alert(deleteErrorMessage);
        return;
    }
    setProgress(deleteProgressText);
    sendDelete(id);
}

QCoro::Task<> CommentThreadModel::sendDelete(qint64 id)
{
    QPointer<CommentThreadModel> self(this);
    try {
        // No e-mail: the service knows the user by the sign-in's token.
        QCoro::Task<QJsonObject> sending = sendAction(m_wire.remove, parentRequest({{u"id"_s, id}}));
        // Read before the model is tested, so that an answer without a proper total is logged even
        // when the screen has closed. Such an answer counts as a failed deletion: the entry and
        // the old total stay.
        const qint64 total = totalCountOf(co_await std::move(sending));
        if (!self)
            co_return;
        m_totalCount = total;
        setProgress({});
        m_entries->removeEntry(id);
        emit changed();
    } catch (const std::exception &error) {
        qCWarning(lcComments) << "deleting" << id << "failed:" << error.what();
        if (self)
            processingErrorMessage(deleteErrorMessage);
    }
}

void CommentThreadModel::reportComment(qint64 id, int index, const QString &reason)
{
    Q_UNUSED(index);
    if (!m_userdata) { // sends nothing
        emit alert(reportErrorMessage);
        return;
    }
    setProgress(reportProgressText);
    sendReport(id, reason);
}

QCoro::Task<> CommentThreadModel::sendReport(qint64 id, QString reason)
{
    QPointer<CommentThreadModel> self(this);
    try {
        // Built without parentRequest(): reports share one endpoint for all kinds of thread and
        // name the kind in "type" instead of giving the parent.
        QJsonObject request{{u"id"_s, id}, {u"type"_s, m_wire.reportType}, {u"reason"_s, reason},
                            {u"email"_s, m_userdata->email}};
        QCoro::Task<QJsonObject> sending = sendAction(u"reportcomment"_s, request);
        co_await std::move(sending);
        if (!self)
            co_return;
        // Gone from this list at once, whatever the service counts.
        m_totalCount = std::max<qint64>(0, m_totalCount - 1);
        // The answer's total is not read for a report; the count is lowered here instead, from 5
        // to 4, while 0 stays 0.
        setProgress({});
        m_entries->removeEntry(id);
        emit changed();
    } catch (const std::exception &error) {
        qCWarning(lcComments) << "reporting" << id << "failed:" << error.what();
        if (self)
            processingErrorMessage(reportErrorMessage);
    }
}

void CommentThreadModel::setProgress(const QString &text)
{
    // An empty text means that no action is running and closes the dialog. There is one text for
    // the whole model, not one for each entry.
    m_progressText = text;
    emit changed();
}

void CommentThreadModel::processingErrorMessage(const QString &message)
{
    // The progress text is cleared first, so the dialog is already dismissed when the alert
    // arrives.
    setProgress({});
    emit alert(message);
}
