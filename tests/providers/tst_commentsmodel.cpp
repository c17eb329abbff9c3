/*
 * Exercises the comment thread of a media item and the reply thread of a comment through their
 * common base, CommentThreadModel; several tests run once for each kind from a bool column.
 * Fixture::open() scripts the first page, builds the matching model and records its signals, and a
 * test then scripts an answer, starts an operation and calls settled() before it looks at the
 * list, the count, the alerts and the requests sent. Entries arrive newest first with base64 text
 * and are shown oldest first and decoded. The last test repeats the main operations against a
 * separate demo server process.
 */
#include "providers/CommentsModel.h"
#include "providers/RepliesModel.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/FakeContentService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves as the media id in comment threads and as the comment id in reply threads, so both kinds
// can share their expectations.
constexpr qint64 parentId = 7;
// Bia is the default signed-in user and the default author; Caio is there for entries that belong
// to someone else.
const QString bia = u"bia@x.com"_s;
const QString caio = u"caio@x.com"_s;

// The text is turned into UTF-8 before it is encoded, so accents and symbols survive. Base64
// output is plain ASCII, which makes fromLatin1 lossless.
QString base64(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

// An entry as the service sends it: a comment of media 7, or a reply to comment 7.
QJsonObject entryJson(bool reply, qint64 id, const QString &email = bia)
{
    // The date grows with the id, 31 giving 1700000031, so ordering by id and ordering by time
    // agree.
    QJsonObject entry{{u"id"_s, id},         {u"date"_s, 1700000000 + id}, {u"edited"_s, 0},
                      {u"email"_s, email},   {u"name"_s, email.left(1)},   {u"content"_s, base64(u"Texto %1"_s.arg(id))}};
    // The two kinds differ in their parent key, and only a comment carries a count of replies.
    if (reply) {
        entry.insert("comment_id"_L1, parentId);
    } else {
        entry.insert("media_id"_L1, parentId);
        entry.insert("replies"_L1, 0);
    }
    return entry;
}

// A page of entries, newest first; `owners` gives the author of each id (bia otherwise).
QByteArray page(bool replies, const QList<qint64> &ids, bool hasMore, const QHash<qint64, QString> &owners = {})
{
    // The given order is kept, so callers must list ids newest first to imitate the service.
    QJsonArray entries;
    for (qint64 id : ids)
        entries.append(entryJson(replies, id, owners.value(id, bia)));
    return QJsonDocument(QJsonObject{{u"status"_s, u"ok"_s}, {u"has_more"_s, hasMore}, {u"comments"_s, entries}})
        .toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// The name is the first letter of the e-mail, the same rule as in entryJson(), so a user and the
// entries they wrote agree.
Userdata user(const QString &email)
{
    Userdata u;
    u.email = email;
    u.name = email.left(1);
    return u;
}

// What differs on the wire between the two threads: the endpoint names, the key that holds the
// parent's id and the type named in a report.
struct Endpoints
{
    QString load, post, edit, remove, parentKey, reportType;
};
Endpoints endpointsOf(bool replies)
{
    if (replies)
        return {u"loadreplies"_s, u"replycomment"_s, u"editreply"_s, u"deletereply"_s, u"comment"_s, u"replies"_s};
    return {u"loadcomments"_s, u"makecomment"_s, u"editcomment"_s, u"deletecomment"_s, u"media"_s, u"comments"_s};
}

// Declaration order counts here: `wire` and `service` are initialised from `replies` and `server`,
// which therefore come first. With a `base` address the service talks to that server and the fake
// one stays idle. The model is declared after the service it uses, so it is destroyed before it.
struct Fixture
{
    explicit Fixture(bool replies, const QUrl &base = {})
        : replies(replies)
        , wire(endpointsOf(replies))
        , service(base.isEmpty() ? server.baseUrl() : base)
    {
    }

    bool replies;
    Endpoints wire;
    FakeContentService server;
    ContentService service;
    // Held through the base class so that the tests can drive either thread with the same calls.
    std::unique_ptr<CommentThreadModel> model;
    QStringList alerts;
    int jumps = 0;
    int posted = 0;

    // Opens the thread of `parent` as `who` with the opener's count `total`, the first page
    // answered with `firstPage`, and waits until it has loaded.
    bool open(const FakeContentService::Reply &firstPage, const std::optional<Userdata> &who = user(bia),
              qint64 total = 40, qint64 parent = parentId)
    {
        // The answer has to be in place before the model exists, because its constructor already
        // starts loading.
        server.answer(wire.load, firstPage);
        if (replies)
            model = std::make_unique<RepliesModel>(service, parent, who, total);
        else
            model = std::make_unique<CommentsModel>(service, parent, who, total);
        // Connecting after construction still catches what the first page causes, since its answer
        // is delivered only when the event loop runs, in the wait below.
        QObject::connect(model.get(), &CommentThreadModel::alert, [this](const QString &m) { alerts.append(m); });
        QObject::connect(model.get(), &CommentThreadModel::jumpToNewest, [this] { ++jumps; });
        QObject::connect(model.get(), &CommentThreadModel::posted, [this] { ++posted; });
        // Catches a constructor that did not start loading; without this check the wait below
        // would succeed at once.
        if (!model->isLoading())
            return false;
        return QTest::qWaitFor([&] { return !model->isLoading(); }, 5000);
    }
    // Shorthand for a page answered with status 200 in the default parent's thread.
    bool open(const QByteArray &body, const std::optional<Userdata> &who = user(bia), qint64 total = 40)
    {
        return open(FakeContentService::Reply{200, body, 0}, who, total);
    }

    // The ids in the order of the rows shown, oldest first.
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const ThreadEntry &entry : model->entries()->entries())
            out.append(entry.id);
        return out;
    }

    // The id must be in the list, since the row goes to at() without a check. The reference points
    // into the model's own list, so use it before the next change.
    const ThreadEntry &entry(qint64 id) const { return model->entries()->entries().at(model->entries()->rowOf(id)); }

    QList<QJsonObject> sent(const QString &endpoint) const
    {
        QList<QJsonObject> out;
        for (const FakeContentService::Request &request : server.requestsTo(endpoint))
            out.append(request.data());
        return out;
    }

    // Waits until nothing the user started is under way.
    bool settled() const
    {
        // Loading, loading more and posting each have a flag. Edits, deletions and reports show
        // only through the progress text, so an empty text marks their end. Operations set these
        // before they return, so calling this right after starting one does not end the wait too
        // early.
        return QTest::qWaitFor([&] {
            return !model->isLoading() && !model->isLoadingMore() && !model->isPosting() && model->progressText().isEmpty();
        }, 5000);
    }
};

} // namespace

class TestCommentsModel : public QObject
{
    Q_OBJECT

private slots:
    void bothThreads_data()
    {
        // The shared table: the tests below that behave alike in both threads reuse it for their
        // own data.
        QTest::addColumn<bool>("replies");
        QTest::newRow("comments") << false;
        QTest::newRow("replies") << true;
    }

    // The newest page first ("id" 0), shown oldest first and scrolled to its end; then the
    // page before the oldest entry, put at the top without scrolling. Loading never changes
    // the count.
    void pagingWithTheCursor_data() { bothThreads_data(); }
    void pagingWithTheCursor()
    {
        QFETCH(bool, replies);
        Fixture f(replies);
        // The page arrives as 30, 29, 28 and must be shown as 28, 29, 30.
        QVERIFY(f.open(page(replies, {30, 29, 28}, true)));
        QCOMPARE(f.sent(f.wire.load), (QList<QJsonObject>{{{u"id"_s, 0}, {f.wire.parentKey, parentId}}}));
        QCOMPARE(f.ids(), (QList<qint64>{28, 29, 30}));
        QVERIFY(f.model->hasMore());
        // The jump to the end follows the load after a short delay, so it may not have happened
        // when open() returns.
        QTRY_COMPARE(f.jumps, 1);

        f.server.answer(f.wire.load, page(replies, {27, 26}, false));
        f.model->loadMoreComments();
        QVERIFY(f.model->isLoadingMore());
        QVERIFY(f.settled());
        // The cursor is the oldest id on screen, 28, and not a page number, so posts that arrive
        // in the meantime cannot shift the pages.
        QCOMPARE(f.sent(f.wire.load).last(), (QJsonObject{{u"id"_s, 28}, {f.wire.parentKey, parentId}}));
        QCOMPARE(f.ids(), (QList<qint64>{26, 27, 28, 29, 30}));
        QVERIFY(!f.model->hasMore());
        QCOMPARE(f.jumps, 1);
        // 40 is the count given by the opener. It is independent of the five rows loaded so far.
        QCOMPARE(f.model->totalCount(), 40);
        QVERIFY(f.alerts.isEmpty());
    }

    // Short pages: no jump to the end for two entries or none; "has_more" kept all the same.
    void shortFirstPages_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("two") << QList<qint64>{5, 4};
        QTest::newRow("none") << QList<qint64>{};
    }
    void shortFirstPages()
    {
        QFETCH(QList<qint64>, ids);
        Fixture f(false);
        // The service says there is more although the page is short; the model must believe the
        // flag and not infer the end from the number of entries.
        QVERIFY(f.open(page(false, ids, true)));
        QCOMPARE(f.ids().size(), ids.size());
        QVERIFY(f.model->hasMore());
        QTest::qWait(CommentThreadModel::firstJumpDelayMs * 4); // time for a jump that must not come
        QCOMPARE(f.jumps, 0);
    }

    // A first page that fails, whatever the way, leaves the list empty for the retry area and
    // says nothing; the retry loads it.
    void failedFirstPage_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Builds a page whose first entry, 4, is complete and whose second, 3, lacks one key. The
        // list must stay empty, so one bad entry rejects the whole page.
        const auto without = [](bool reply, const char *key) {
            QJsonObject entry = entryJson(reply, 3);
            entry.remove(QLatin1String(key));
            return json({{u"has_more"_s, false}, {u"comments"_s, QJsonArray{entryJson(reply, 4), entry}}});
        };
        // The body is a valid page, so the status alone must make this fail.
        QTest::newRow("HTTP 500") << false << 500 << page(false, {3}, false);
        QTest::newRow("not JSON") << false << 200 << "<html>"_ba;
        QTest::newRow("an entry without edited") << false << 200 << without(false, "edited");
        QTest::newRow("an entry without media_id") << false << 200 << without(false, "media_id");
        QTest::newRow("a reply without comment_id") << true << 200 << without(true, "comment_id");
        QTest::newRow("no has_more") << false << 200 << json({{u"comments"_s, QJsonArray{entryJson(false, 3)}}});
        // The flag has to be a JSON boolean; the text "false" is refused, not converted.
        QTest::newRow("has_more as text")
            << false << 200 << json({{u"has_more"_s, u"false"_s}, {u"comments"_s, QJsonArray{entryJson(false, 3)}}});
        QTest::newRow("comments not a list") << true << 200 << json({{u"has_more"_s, false}, {u"comments"_s, 3}});
    }
    void failedFirstPage()
    {
        QFETCH(bool, replies);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f(replies);
        // open() is true here as well: it reports that loading started and ended, not that it
        // succeeded.
        QVERIFY(f.open(FakeContentService::Reply{status, body, 0}));
        QVERIFY(f.ids().isEmpty());
        QVERIFY(f.alerts.isEmpty());

        // The retry goes through loadComments(), which asks for the newest page again and has to
        // work on the same model after a failure.
        f.server.answer(f.wire.load, page(replies, {3}, false));
        f.model->loadComments();
        QVERIFY(f.model->isLoading());
        QVERIFY(f.settled());
        QCOMPARE(f.ids(), QList<qint64>{3});
    }

    // An older page that fails says so and changes nothing; the offer to load more stays.
    void failedOlderPage_data() { bothThreads_data(); }
    void failedOlderPage()
    {
        QFETCH(bool, replies);
        Fixture f(replies);
        QVERIFY(f.open(page(replies, {3, 2}, true)));
        // Status 200 with an empty list but no "has_more" is malformed, so it must not be taken
        // for the end of the thread.
        f.server.answer(f.wire.load, FakeContentService::Reply{200, json({{u"comments"_s, QJsonArray{}}}), 0});
        f.model->loadMoreComments();
        QVERIFY(f.settled());
        QCOMPARE(f.alerts, QStringList{u"Não é possível carregar mais comentários no momento.."_s});
        QCOMPARE(f.ids(), (QList<qint64>{2, 3}));
        QVERIFY(f.model->hasMore());
    }

    // A post goes encoded with the user's e-mail; accepted, its entry comes last, the count is
    // the service's and the input is emptied; any failure keeps the list, count and input.
    void posting_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        // `total` is a QJsonValue so that a row can send the count as text or as a number; only
        // text made of digits is accepted.
        const auto answer = [](bool reply, const QJsonValue &total, const QString &status = u"ok"_s) {
            return json({{u"status"_s, status}, {u"total_count"_s, total}, {u"comment"_s, entryJson(reply, 31)}});
        };
        QTest::newRow("comment") << false << u"  Olá, mundo \n"_s << 200 << answer(false, u"5"_s) << true;
        QTest::newRow("reply") << true << u"Obrigado!"_s << 200 << answer(true, u"5"_s) << true;
        // The model does not hold back a blank text. The spaces are trimmed away, the request is
        // still sent, and it is the service that refuses it.
        QTest::newRow("spaces only, refused") << false << u"   "_s << 200 << answer(false, u"5"_s, u"error"_s) << false;
        // The same count as in the accepted rows, but as a number: the type alone makes the answer
        // invalid, and the post is treated as failed.
        QTest::newRow("numeric total_count") << false << u"Oi"_s << 200 << answer(false, 5) << false;
        QTest::newRow("total_count not digits") << true << u"Oi"_s << 200 << answer(true, u"-5"_s) << false;
        QTest::newRow("HTTP 500") << false << u"Oi"_s << 500 << answer(false, u"5"_s) << false;
        // The answer is good except for its new entry, which lacks a required key. The count must
        // not be taken over from an answer whose entry cannot be read.
        QJsonObject noEdited = entryJson(false, 31);
        noEdited.remove("edited"_L1);
        QTest::newRow("new entry without edited")
            << false << u"Oi"_s << 200 << json({{u"status"_s, u"ok"_s}, {u"total_count"_s, u"5"_s}, {u"comment"_s, noEdited}})
            << false;
    }
    void posting()
    {
        QFETCH(bool, replies);
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        Fixture f(replies);
        QVERIFY(f.open(page(replies, {3, 2, 1}, false)));
        // The jump that follows opening must be over first; otherwise it could be mistaken for the
        // one an accepted post causes.
        QTRY_COMPARE(f.jumps, 1);

        f.server.answer(f.wire.post, FakeContentService::Reply{status, answer, 0});
        f.model->makeComment(typed);
        QVERIFY(f.model->isPosting());
        QVERIFY(f.settled());
        // The text is trimmed before it is encoded: "  Olá, mundo \n" is sent as "Olá, mundo". The
        // request is the same whether or not the service then accepts it.
        QCOMPARE(f.sent(f.wire.post),
                 (QList<QJsonObject>{{{u"content"_s, base64(typed.trimmed())}, {u"email"_s, bia}, {f.wire.parentKey, parentId}}}));
        QCOMPARE(f.ids(), accepted ? (QList<qint64>{1, 2, 3, 31}) : (QList<qint64>{1, 2, 3}));
        // The service's count replaces the local one: 40 becomes 5, not 41.
        QCOMPARE(f.model->totalCount(), accepted ? 5 : 40);
        QCOMPARE(f.posted, accepted ? 1 : 0);
        // One jump from opening and, if the post was accepted, a second to bring the new entry
        // into view.
        QCOMPARE(f.jumps, accepted ? 2 : 1);
        QCOMPARE(f.alerts, accepted ? QStringList() : QStringList{u"Não é possível processar comentários no momento.."_s});
    }

    // Edit, delete and report: a progress text while the service is asked, then the entry
    // changed or gone and the count as each one sets it; on failure the entry stays, with the
    // operation's alert (the same words in both threads).
    void authorActions_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("total");

        const QString edit = u"Editar Comentário"_s, remove = u"Excluindo comentário"_s, report = u"Comentário de relatório"_s;
        const QList<qint64> all{1, 2, 3};
        const QByteArray ok = json({{u"status"_s, u"ok"_s}});
        const QByteArray refused = json({{u"status"_s, u"error"_s}, {u"message"_s, u"não"_s}});
        const QByteArray deleted = json({{u"status"_s, u"ok"_s}, {u"total_count"_s, u"4"_s}});
        // Both threads get the same rows with the same texts, so a difference between them shows
        // up as a failing reply row.
        for (bool replies : {false, true}) {
            const char *kind = replies ? "reply" : "comment";
            QTest::addRow("%s edited", kind) << replies << u"edit"_s << 200 << ok << edit << QString() << all << qint64(40);
            QTest::addRow("%s edit refused", kind) << replies << u"edit"_s << 200 << refused << edit
                                                  << u"Não é possível editar este comentário no momento.."_s << all
                                                  << qint64(40);
            // A deletion takes the count from the answer: "4" replaces 40 although only one entry
            // went.
            QTest::addRow("%s deleted", kind) << replies << u"delete"_s << 200 << deleted << remove << QString()
                                             << QList<qint64>{1, 2} << qint64(4);
            // "ok" without total_count is a failure for a deletion, while an edit or a report is
            // content with the same answer.
            QTest::addRow("%s delete answered without a count", kind)
                << replies << u"delete"_s << 200 << ok << remove << u"Não é possível excluir este comentário no momento.."_s
                << all << qint64(40);
            // A report's answer has no count, so the model takes one off its own: 40 - 1 = 39. The
            // reported entry, 2, leaves the list.
            QTest::addRow("%s reported", kind) << replies << u"report"_s << 200 << ok << report << QString()
                                              << QList<qint64>{1, 3} << qint64(39);
            // The body says "ok", but status 500 decides.
            QTest::addRow("%s report failed", kind) << replies << u"report"_s << 500 << ok << report
                                                   << u"Comentário do relatório de erros"_s << all << qint64(40);
        }
    }
    void authorActions()
    {
        QFETCH(bool, replies);
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, progress);
        QFETCH(QString, alert);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, total);
        Fixture f(replies);
        // Entry 2 is Caio's, while 1 and 3 are Bia's. She edits and deletes her own entry 3 and
        // reports his.
        QVERIFY(f.open(page(replies, {3, 2, 1}, false, {{2, caio}})));

        QString endpoint;
        QJsonObject request;
        if (operation == "edit"_L1) {
            endpoint = f.wire.edit;
            request = {{u"content"_s, base64(u"Novo texto"_s)}, {u"id"_s, 3}, {u"email"_s, bia}, {f.wire.parentKey, parentId}};
            f.server.answer(endpoint, FakeContentService::Reply{status, answer, 0});
            // The last argument is the row: with 1, 2, 3 on screen, entry 3 is at row 2. The
            // spaces around the text must be gone in the request.
            f.model->editComment(3, u" Novo texto "_s, 2);
        } else if (operation == "delete"_L1) {
            endpoint = f.wire.remove;
            request = {{u"id"_s, 3}, {f.wire.parentKey, parentId}}; // no e-mail: the token tells who
            f.server.answer(endpoint, FakeContentService::Reply{status, answer, 0});
            f.model->deleteComment(3, 2);
        } else {
            // Both threads report to the same endpoint, and the `type` value tells the service
            // which kind of entry is meant.
            endpoint = u"reportcomment"_s;
            request = {{u"id"_s, 2}, {u"type"_s, f.wire.reportType}, {u"reason"_s, u"Letra Errada"_s}, {u"email"_s, bia}};
            f.server.answer(endpoint, FakeContentService::Reply{status, answer, 0});
            f.model->reportComment(2, 1, u"Letra Errada"_s);
        }
        // Read before any event is processed, so the progress text must be set by the call itself
        // and not when the answer comes.
        QCOMPARE(f.model->progressText(), progress);
        QVERIFY(f.settled());
        QCOMPARE(f.sent(endpoint), QList<QJsonObject>{request});
        QCOMPARE(f.ids(), ids);
        QCOMPARE(f.model->totalCount(), total);
        QCOMPARE(f.alerts, alert.isEmpty() ? QStringList() : QStringList{alert});
        const bool edited = operation == "edit"_L1 && alert.isEmpty();
        // After a successful deletion entry 3 is gone, and entry(3) would look up a row that does
        // not exist.
        if (!ids.contains(3))
            return;
        // An edit keeps the encoded text and shows it decoded.
        QCOMPARE(f.entry(3).content, edited ? base64(u"Novo texto"_s) : base64(u"Texto 3"_s));
        QCOMPARE(f.entry(3).text, std::optional(edited ? u"Novo texto"_s : u"Texto 3"_s));
    }

    // Signed out, posting and reporting fail at once and ask the service nothing.
    void signedOutSendsNothing()
    {
        Fixture f(false);
        // Reading works without a user: the first page still loads.
        QVERIFY(f.open(page(false, {2, 1}, false), std::nullopt));
        f.model->reportComment(2, 1, u"Playback Errado"_s);
        f.model->makeComment(u"Oi"_s);
        QVERIFY(f.settled());
        // The alerts come in the order of the calls, the report's first.
        QCOMPARE(f.alerts, (QStringList{u"Comentário do relatório de erros"_s, u"Não é possível processar comentários no momento.."_s}));
        QVERIFY(f.sent(u"reportcomment"_s).isEmpty());
        // Together with the check above, this shows the failure is decided locally; the alerts do
        // not come from a refused request.
        QVERIFY(f.sent(f.wire.post).isEmpty());
        QCOMPARE(f.ids(), (QList<qint64>{1, 2}));
        QCOMPARE(f.model->totalCount(), 40);
    }

    // Who owns a row follows the user the screen gives the model, by exact e-mail.
    void ownershipFollowsTheUser()
    {
        Fixture f(false);
        QVERIFY(f.open(page(false, {2, 1}, false, {{2, caio}}), std::nullopt));
        ThreadEntriesModel *rows = f.model->entries();
        // Asks for the role as a view would, so the result depends on the user set at that moment
        // and not on a value stored when the page was loaded.
        const auto owners = [&] {
            QList<bool> out;
            for (int row = 0; row < rows->count(); ++row)
                out.append(rows->data(rows->index(row), ThreadEntriesModel::IsOwnerRole).toBool());
            return out;
        };
        QCOMPARE(owners(), (QList<bool>{false, false}));
        QVERIFY(!f.model->isUser(bia));

        QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
        f.model->setUserdata(user(bia));
        // A new user is announced by one dataChanged signal, so a view can refresh its rows
        // without a reset that would lose the scroll position.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(owners(), (QList<bool>{true, false}));
        QVERIFY(f.model->isUser(bia));
        // The comparison is case-sensitive: the same address in other capitals is another user.
        QVERIFY(!f.model->isUser(u"BIA@x.com"_s));

        // Going straight from one user to another has to take ownership away from row 0 as well as
        // give it to row 1.
        f.model->setUserdata(user(caio));
        QCOMPARE(owners(), (QList<bool>{false, true}));
    }

    // Posts, edits, deletions and reports reach the service after the screen (and its model)
    // has gone; their answers, and the first page's, then touch nothing.
    void requestsOutliveTheModel_data() { bothThreads_data(); }
    void requestsOutliveTheModel()
    {
        QFETCH(bool, replies);
        Fixture f(replies);
        QVERIFY(f.open(page(replies, {3, 2, 1}, false)));
        // One answer serves all four changes: the post reads status, count and entry, the deletion
        // status and count, and the edit and report need only the status.
        const QByteArray ok = json({{u"status"_s, u"ok"_s}, {u"total_count"_s, u"2"_s}, {u"comment"_s, entryJson(replies, 9)}});
        for (const QString &endpoint : {f.wire.post, f.wire.edit, f.wire.remove, u"reportcomment"_s, f.wire.load})
            f.server.answer(endpoint, FakeContentService::Reply{200, endpoint == f.wire.load ? page(replies, {3}, false) : ok, 200});
        f.model->makeComment(u"Oi"_s);
        f.model->editComment(1, u"Novo"_s, 0);
        f.model->deleteComment(2, 1);
        f.model->reportComment(3, 2, u"Playback Errado"_s);
        f.model->loadComments();
        // The model is destroyed with five requests started and no events processed since. The
        // service belongs to the fixture and lives on, so the requests must not be tied to the
        // model's lifetime.
        f.model.reset();
        // The load endpoint is left out: opening the thread had already sent one request there,
        // and a reload need not outlive its screen.
        for (const QString &endpoint : {f.wire.post, f.wire.edit, f.wire.remove, u"reportcomment"_s})
            QTRY_COMPARE_WITH_TIMEOUT(f.sent(endpoint).size(), 1, 5000);
        QTest::qWait(400); // the answers arrive with nobody to take them (a sanitized run sees any use)
    }

    // Against the demo content service: its seeded thread read in two pages, then a post, an
    // edit and a deletion by the signed-in author, a report of another's comment, a refused
    // deletion of it, and a reply.
    void againstTheDemoService()
    {
        QTemporaryDir data;
        DevServerProcess devServer;
        QString error;
        QVERIFY2(devServer.start(data.path(), &error) >= 0, qPrintable(error));
        // open() is not used in this test because it scripts the fake server; the model is built
        // and its alert signal connected by hand instead.
        Fixture f(false, devServer.base());
        const QJsonObject login = ContentService::parseObject(awaitTask(f.service.send(
            u"loginUser"_s, {{u"email"_s, u"demo@tonvela.example"_s}, {u"password"_s, u"tonvela123"_s}})));
        // The token must be set before the changes below, since a deletion carries no e-mail and
        // the service knows its author by the token alone.
        f.service.setAuthToken(login.value("token"_L1).toString());
        const Userdata demo = Userdata::fromJson(login.value("user"_L1).toObject());

        const qint64 newestTrack = 36; // carries twelve sample comments
        f.model = std::make_unique<CommentsModel>(f.service, newestTrack, demo, 12);
        QObject::connect(f.model.get(), &CommentThreadModel::alert, [&](const QString &m) { f.alerts.append(m); });
        QVERIFY(f.settled());
        const QList<qint64> newest = f.ids();
        // The first page brings ten of the twelve comments, and the second adds the remaining two
        // in front.
        QCOMPARE(newest.size(), 10);
        // Ascending ids mean oldest first, whatever ids the demo data happens to use.
        QVERIFY(std::is_sorted(newest.cbegin(), newest.cend()));
        QVERIFY(f.model->hasMore());
        f.model->loadMoreComments();
        QVERIFY(f.settled());
        const QList<qint64> seeded = f.ids();
        QCOMPARE(seeded.size(), 12);
        QVERIFY(std::is_sorted(seeded.cbegin(), seeded.cend()));
        QVERIFY(!f.model->hasMore());
        QCOMPARE(f.entry(seeded.first()).text, std::optional(u"Comentário de exemplo 1: que playback bonito!"_s));

        f.model->makeComment(u"Que tom lindo! ♪"_s);
        QVERIFY(f.settled());
        // 12 from the opener plus the new post, as counted by the service.
        QCOMPARE(f.model->totalCount(), 13);
        // An accepted post is put last, which is how the test learns the id the service gave it.
        const qint64 mine = f.ids().last();
        QCOMPARE(f.entry(mine).email, demo.email);
        QVERIFY(f.model->isUser(f.entry(mine).email));
        // Thirteen entries are loaded, so the new one is at row 12, counting from 0.
        f.model->editComment(mine, u"Editado"_s, 12);
        QVERIFY(f.settled());
        QCOMPARE(f.entry(mine).text, std::optional(u"Editado"_s));
        f.model->deleteComment(mine, 12);
        QVERIFY(f.settled());
        QCOMPARE(f.model->totalCount(), 12);
        QVERIFY(!f.ids().contains(mine));

        f.model->deleteComment(seeded.first(), 0); // the team's, not the user's
        QVERIFY(f.settled());
        QCOMPARE(f.alerts, QStringList{u"Não é possível excluir este comentário no momento.."_s});
        f.model->reportComment(seeded.first(), 0, u"Conteúdo comercial indesejado ou spam"_s);
        QVERIFY(f.settled());
        // The refused deletion left all twelve in place; the report then takes out the first,
        // leaving eleven rows and a count of 11.
        QCOMPARE(f.ids(), seeded.mid(1));
        QCOMPARE(f.model->totalCount(), 11);
        // Still the one alert from the refused deletion, so the report raised none.
        QCOMPARE(f.alerts.size(), 1);

        // The first comment's replies.
        RepliesModel thread(f.service, 1, demo, 1);
        // settled() watches the fixture's model, so this second model is polled directly.
        QTRY_VERIFY(!thread.isLoading());
        QCOMPARE(thread.entries()->count(), 1);
        QCOMPARE(thread.entries()->entries().first().text, std::optional(u"Obrigado por cantar com a gente!"_s));
        thread.makeComment(u"De nada"_s);
        QTRY_VERIFY(!thread.isPosting());
        // The opener's count was 1, and the accepted reply makes it 2.
        QCOMPARE(thread.totalCount(), 2);
        QCOMPARE(thread.entries()->entries().last().text, std::optional(u"De nada"_s));
    }
};

QTEST_GUILESS_MAIN(TestCommentsModel)
#include "tst_commentsmodel.moc"
