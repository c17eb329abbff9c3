/*
 * Checks when DashboardModel shows a "discover" reply kept in the preferences and when it asks the
 * content service, and what it then stores, shows or reports as an error. A test builds a Fixture
 * with a fake server, temporary stores and a fixed clock, seeds them through keep() and answer(),
 * and only then creates the model, which starts its work on construction. It waits with settle()
 * and tells the source of the content by its ids: kept replies are numbered from 100, served ones
 * from 200. Tests that end with a successful fetch also wait for keptNow(), since the reply is
 * stored in the background after it is shown.
 */
#include "app/EventBus.h"
#include "app/Preferences.h"
#include "app/StartupState.h"
#include "database/SQLiteDbProvider.h"
#include "models/Userdata.h"
#include "providers/DashboardModel.h"
#include "providers/DashboardPrefetch.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/CatalogueJson.h"
#include "support/FakeContentService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using CatalogueJson::ids;

namespace {

// The fixed "now" of every test: noon, local time.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));

// Gives a local time on a day counted from the fixed date, so negative values lie in the past:
// at(-7, 23, 59) is 3 March 2026, 23:59.
QDateTime at(int daysFromToday, int hour, int minute)
{
    return QDateTime(now.date().addDays(daysFromToday), QTime(hour, minute));
}

// Builds one audio item whose fields are the same for every id except `id` and the title, so a
// test can recognise an item by its id alone.
QJsonObject mediaItem(qint64 id)
{
    return {
        {u"id"_s, id},
        {u"duration"_s, 185000},
        {u"comments_count"_s, 0},
        {u"likes_count"_s, 0},
        {u"views_count"_s, 0},
        {u"can_download"_s, 0},
        {u"title"_s, u"Item %1"_s.arg(id)},
        {u"type"_s, u"audio"_s},
    };
}

// A complete "discover" reply whose items are numbered from `firstId`.
QJsonObject reply(qint64 firstId)
{
    // The ids follow from `firstId`: reply(200) has category 200, latest audios 200 and 201,
    // trending audio 202 and slider item 210. Replies numbered from 100 and 200 therefore share
    // none of these ids. The video sections are present but empty; a test that needs a broken
    // section replaces or removes it in a copy.
    return {
        {u"categories"_s, QJsonArray{QJsonObject{{u"id"_s, firstId}, {u"name"_s, u"Louvor"_s},
                                                 {u"thumbnail"_s, u"http://h/c.png"_s}, {u"media_count"_s, 4}}}},
        {u"livestreams"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"title"_s, u"Culto"_s}, {u"type"_s, u"hls"_s},
                                                  {u"source"_s, u"http://h/l.m3u8"_s}}}},
        {u"slider_media"_s, QJsonArray{mediaItem(firstId + 10)}},
        {u"latest_videos"_s, QJsonArray{}},
        {u"latest_audios"_s, QJsonArray{mediaItem(firstId), mediaItem(firstId + 1)}},
        {u"trending_videos"_s, QJsonArray{}},
        {u"trending_audios"_s, QJsonArray{mediaItem(firstId + 2)}},
    };
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes. Tests rely on this when
// they compare the stored body with a second compact(reply(200)).
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The order of the members matters. They are built from top to bottom: the service needs the
// server's address, the stores need the directory, and the prefetch refers to the service and both
// stores. Destruction runs the other way, after the wait in the destructor, so the directory goes
// last. A model must be declared after its fixture so that it is destroyed first.
struct Fixture
{
    QTemporaryDir dir;
    FakeContentService server;
    ContentService service{server.baseUrl()};
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};
    EventBus bus{nullptr};
    DashboardPrefetch prefetch{service, preferences, database};

    // Lets the reads and writes still under way finish while the stores exist.
    ~Fixture() { QTest::qWait(50); }

    // Until a fetched reply has been kept with the time of the fetch. The tests that end with a
    // fetch wait for this, so that the background store never outlives the fixture.
    bool keptNow()
    {
        // The model's clock is fixed, so the stored time of a fetch equals `now` to the
        // millisecond. A reply seeded with another time, such as 11:00 today, does not satisfy
        // this until the fetched one replaces it. Gives false after ten seconds.
        return QTest::qWaitFor(
            [&] { return awaitTask(preferences.getInt(DashboardModel::savedTimeKey)) == now.toMSecsSinceEpoch(); },
            10000);
    }

    // A dashboard; with `early`, one that takes the reply the start-up asked for.
    std::unique_ptr<DashboardModel> make(std::optional<Userdata> user = std::nullopt, bool early = false)
    {
        // The clock passed here returns the same `now` that the tests hand to the prefetch and
        // measure ages from. Without `early` the model gets a null prefetch and has to rely on the
        // kept reply or its own request.
        return std::make_unique<DashboardModel>(service, preferences, bus, std::move(user), nullptr,
                                                [] { return now; }, early ? &prefetch : nullptr);
    }

    // Keeps `body` as a reply of the service at `from` (by default this fixture's; none: a reply
    // kept without its service).
    void keep(const QByteArray &body, const QDateTime &savedAt, std::optional<QString> from = {})
    {
        // Each write is awaited, so a model or prefetch created afterwards finds the complete
        // entry. `from` has three cases: nullopt differs from QString() and stores this fixture's
        // address; a filled string is stored as given; an optional holding an empty string skips
        // the key, leaving a reply with no known service.
        awaitTask(preferences.setString(DashboardModel::savedResponseKey, QString::fromUtf8(body)));
        awaitTask(preferences.setInt(DashboardModel::savedTimeKey, savedAt.toMSecsSinceEpoch()));
        if (from != QString())
            awaitTask(preferences.setString(DashboardModel::savedServiceKey, from.value_or(service.baseUrl().toString())));
    }

    // Empty as long as no body has been stored, which is how the tests check that a reply was not
    // kept.
    std::optional<QString> keptBody() { return awaitTask(preferences.getString(DashboardModel::savedResponseKey)); }

    QList<FakeContentService::Request> discoverRequests() const { return server.requestsTo(u"discover"_s); }
};

// Waits until the model shows content or an error and no request is running.
bool settle(const DashboardModel &model)
{
    // Not loading is not enough to stop on: a new model may still be reading the store, with no
    // request begun and nothing to show. Requiring an error or a category excludes that state.
    // Every reply() has one category, so good content ends the wait. Gives false after five
    // seconds.
    return QTest::qWaitFor(
        [&] { return !model.isLoading() && (model.isError() || !model.categories().isEmpty()); }, 5000);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. The test function runs once per row and builds a new Fixture, so stored
// replies and request counts do not carry over.
class TestDashboardModel : public QObject
{
    Q_OBJECT

private slots:
    void daysBetweenCountsCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<qint64>("days");
        // The values carry the LL suffix because Qt Test requires the streamed type to match the
        // column's, here qint64. The rows separate calendar days from elapsed time: 23:59 to 00:01
        // is two minutes but one day, and the "7 days" row spans only six days and two minutes. A
        // start in the future gives a negative count.
        QTest::newRow("same day") << at(0, 0, 1) << at(0, 23, 59) << 0LL;
        QTest::newRow("23:59 yesterday to 00:01") << at(-1, 23, 59) << at(0, 0, 1) << 1LL;
        QTest::newRow("6 days, 00:00 to 23:59") << at(-6, 0, 0) << at(0, 23, 59) << 6LL;
        QTest::newRow("7 days, 23:59 to 00:01") << at(-7, 23, 59) << at(0, 0, 1) << 7LL;
        QTest::newRow("future") << at(2, 8, 0) << now << -2LL;
    }

    void daysBetweenCountsCalendarDays()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(qint64, days);
        QCOMPARE(DashboardModel::daysBetween(from, to), days);
    }

    void keptReplyServesWhileFresh_data()
    {
        // An empty optional stands for a store with no reply at all, which is different from one
        // with an old reply.
        QTest::addColumn<std::optional<QDateTime>>("savedAt");
        QTest::addColumn<bool>("requested");
        QTest::newRow("nothing kept") << std::optional<QDateTime>() << true;
        // This row and the next are two minutes apart, on either side of midnight, and mark the
        // limit: a reply six calendar days old still serves, one seven days old does not. At noon
        // the older one has an elapsed age of only 6 days, 12 hours and 1 minute, so counting full
        // 24-hour periods would fail here.
        QTest::newRow("6 calendar days ago") << std::optional(at(-6, 0, 1)) << false;
        QTest::newRow("7 calendar days ago") << std::optional(at(-7, 23, 59)) << true;
        QTest::newRow("23:59 yesterday") << std::optional(at(-1, 23, 59)) << false;
        // The day count is -3 here, which is below the limit, so a clock that was set back does
        // not cause a request.
        QTest::newRow("in the future") << std::optional(at(3, 9, 0)) << false;
    }

    void keptReplyServesWhileFresh()
    {
        QFETCH(std::optional<QDateTime>, savedAt);
        QFETCH(bool, requested);
        Fixture fixture;
        if (savedAt)
            fixture.keep(compact(reply(100)), *savedAt);
        // The server has an answer ready even in rows that expect no request. An unwanted request
        // would then show up both in the count and as ids from 200.
        fixture.server.answer(u"discover"_s, compact(reply(200)));

        auto model = fixture.make();
        QVERIFY(settle(*model));

        QCOMPARE(fixture.discoverRequests().size(), requested ? 1 : 0);
        const qint64 first = requested ? 200 : 100;
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{first, first + 1}));
        QCOMPARE(ids(model->trendingAudios()), QList<qint64>{first + 2});
        QCOMPARE(model->categories().value(0).id, first);
        QVERIFY(!model->isError());
        if (requested)
            QVERIFY(fixture.keptNow());
    }

    void requestIsKeptWithItsTime_data()
    {
        QTest::addColumn<std::optional<Userdata>>("user");
        QTest::addColumn<QString>("email");
        Userdata user;
        user.email = u"ana@example.com"_s;
        QTest::newRow("signed in") << std::optional(user) << u"ana@example.com"_s;
        // Without a user the request still carries an email field, holding the text "null" rather
        // than a JSON null.
        QTest::newRow("anonymous") << std::optional<Userdata>() << u"null"_s;
    }

    void requestIsKeptWithItsTime()
    {
        QFETCH(std::optional<Userdata>, user);
        QFETCH(QString, email);
        Fixture fixture;
        const QByteArray body = compact(reply(200));
        fixture.server.answer(u"discover"_s, body);

        auto model = fixture.make(user);
        // The store may answer before the constructor returns, so the request can already be
        // under way here.
        bool sawLoading = model->isLoading();
        // Loading can begin before or after this line, so the state is read once above and then at
        // every change. Reading it only after settle() would miss it, as the request has ended by
        // then.
        connect(model.get(), &DashboardModel::changed, this, [&] { sawLoading |= model->isLoading(); });
        QVERIFY(settle(*model));

        QVERIFY(sawLoading);
        QCOMPARE(fixture.discoverRequests().size(), 1);
        const QJsonObject sent = fixture.discoverRequests().first().data();
        // The whole object is compared, so an additional field in the request fails the test just
        // as a missing one does.
        QCOMPARE(sent, (QJsonObject{{u"email"_s, email}, {u"version"_s, u"v2"_s}}));
        QVERIFY(fixture.keptNow());
        // The body is stored as the service sent it, not written anew from the decoded sections.
        QCOMPARE(fixture.keptBody(), std::optional(QString::fromUtf8(body)));
    }

    // The reply that comes while the start-up holds the pictures (until the first frame) is
    // shown at once and kept once they are let go.
    void replyIsKeptAfterTheFirstFrame()
    {
        Fixture fixture;
        fixture.server.answer(u"discover"_s, compact(reply(200)));
        StartupState startup{fixture.preferences};
        startup.holdPictures();
        // Built directly because make() does not pass a StartupState. `startup` is declared before
        // the model, so it outlives it.
        DashboardModel model{fixture.service, fixture.preferences, fixture.bus, std::nullopt, nullptr,
                             [] { return now; }, nullptr, &startup};
        QVERIFY(settle(model));
        QCOMPARE(ids(model.latestAudios()), (QList<qint64>{200, 201}));
        // That something does not happen cannot be polled for, so the test allows 200 ms in which
        // an early write would become visible.
        QTest::qWait(200);
        QVERIFY(!fixture.keptBody());

        startup.releasePictures();
        QVERIFY(fixture.keptNow());
    }

    void reloadEventBypassesFreshReply()
    {
        Fixture fixture;
        fixture.keep(compact(reply(100)), at(0, 11, 0));
        fixture.server.answer(u"discover"_s, compact(reply(200)));
        auto model = fixture.make();
        QVERIFY(settle(*model));
        // No request so far proves that the kept reply was shown, so the single request counted at
        // the end must come from the event.
        QCOMPARE(fixture.discoverRequests().size(), 0);

        // Connected only after the model has settled, so the flag records the loading caused by
        // the event and not that of the first display.
        bool sawLoading = false;
        connect(model.get(), &DashboardModel::changed, this, [&] { sawLoading |= model->isLoading(); });
        fixture.bus.fire(OnReloadHomePage{});
        QTRY_COMPARE(ids(model->latestAudios()), (QList<qint64>{200, 201}));

        QVERIFY(sawLoading);
        QVERIFY(!model->isLoading());
        QCOMPARE(fixture.discoverRequests().size(), 1);
        QVERIFY(fixture.keptNow());
    }

    void badReplyIsAnErrorAndNotKept_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QJsonObject noLivestreams = reply(200);
        noLivestreams.remove(u"livestreams"_s);
        // The item without an id sits in `latest_videos`, while the audio sections stay valid. One
        // bad item is enough to refuse the whole reply, even if its section is not shown.
        QJsonObject badHiddenItem = reply(200);
        badHiddenItem.insert(u"latest_videos"_s, QJsonArray{QJsonObject{{u"title"_s, u"no id"_s}}});
        QTest::newRow("no livestreams") << 200 << compact(noLivestreams);
        QTest::newRow("bad item in a hidden section") << 200 << compact(badHiddenItem);
        QTest::newRow("not JSON") << 200 << "<html>"_ba;
        // The body is a good one, so only the status can make this row fail.
        QTest::newRow("HTTP 500") << 500 << compact(reply(200));
        // A good reply, but larger than any reply may be (with text that does not compress:
        // Qt refuses bodies that inflate too much before any limit of ours).
        QByteArray noise(ContentService::replyLimitBytes * 3 / 4, Qt::Uninitialized);
        // Base64 turns three bytes into four characters, so noise of three quarters of the limit
        // becomes about as many characters as the limit allows, and the other fields push the body
        // over it. The count is divided by four because fillRange() writes 32-bit words. The fixed
        // seed gives the same body on every run.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QJsonObject oversized = reply(200);
        oversized.insert(u"padding"_s, QString::fromLatin1(noise.toBase64()));
        QTest::newRow("over the size limit") << 200 << compact(oversized);
    }

    // Asked by the dashboard, or at start-up (where the body is decoded on another thread):
    // the same failure, with the same message.
    void badReplyIsAnErrorAndNotKept()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QStringList messages;
        for (const bool early : {false, true}) {
            Fixture fixture;
            // (sent as it is: compressing 16 MB would make the peer slow)
            fixture.server.answer(u"discover"_s, FakeContentService::Reply{status, body, 0, "application/octet-stream"});
            if (early) {
                // The prefetch must have reached the server before the model is built, so that the
                // model finds a start-up request to take over.
                fixture.prefetch.start(now);
                QTRY_COMPARE(fixture.discoverRequests().size(), 1);
            }

            auto model = fixture.make({}, early);
            QVERIFY(settle(*model));

            QVERIFY(model->isError());
            messages.append(model->errorMessage());
            QVERIFY(model->latestAudios().isEmpty());
            QVERIFY(model->categories().isEmpty());
            // Leaves time for a wrong write or a second request to appear before both are ruled
            // out below. In the early round the count of one also shows that the model does not
            // ask again by itself after the start-up request failed.
            QTest::qWait(100);
            QVERIFY(!fixture.keptBody());
            QCOMPARE(fixture.discoverRequests().size(), 1);
        }
        QVERIFY(!messages.constFirst().isEmpty());
        QCOMPARE(messages.constLast(), messages.constFirst());
    }

    // A kept reply serves only the service that sent it: started against another address,
    // the program asks that one.
    void keptReplyBelongsToItsService_data()
    {
        // The server's address is known only once a fixture exists, so the rows use short forms
        // that the test resolves: empty means this service, a leading slash is appended to its
        // address, "none" means no service was stored, and other text is taken as it stands.
        QTest::addColumn<QString>("keptFrom");
        QTest::addColumn<bool>("requested");
        QTest::newRow("this service") << QString() << false;
        QTest::newRow("another port") << u"http://127.0.0.1:9"_s << true;
        QTest::newRow("another path") << u"/other"_s << true;
        QTest::newRow("unknown service") << u"none"_s << true;
    }

    void keptReplyBelongsToItsService()
    {
        QFETCH(QString, keptFrom);
        QFETCH(bool, requested);
        Fixture fixture;
        const QString here = fixture.service.baseUrl().toString();
        // For "none" the optional is then given an empty string, not reset: keep() would take
        // nullopt as this fixture's own address, and the row would test the opposite case.
        std::optional<QString> from = keptFrom.isEmpty() ? here : keptFrom;
        if (keptFrom == u"none"_s)
            from = QString();
        else if (keptFrom.startsWith(u'/'))
            from = here + keptFrom;
        fixture.keep(compact(reply(100)), now, from);
        fixture.server.answer(u"discover"_s, compact(reply(200)));

        auto model = fixture.make();
        QVERIFY(settle(*model));

        QCOMPARE(fixture.discoverRequests().size(), requested ? 1 : 0);
        QCOMPARE(ids(model->latestAudios()), requested ? (QList<qint64>{200, 201}) : (QList<qint64>{100, 101}));
        if (requested) {
            QVERIFY(fixture.keptNow());
            // The address is replaced together with the body; otherwise the new reply would be
            // refused at the next start as belonging to another service.
            QCOMPARE(awaitTask(fixture.preferences.getString(DashboardModel::savedServiceKey)), std::optional(here));
            QCOMPARE(fixture.keptBody(), std::optional(QString::fromUtf8(compact(reply(200)))));
        }
    }

    void failedReloadKeepsSectionsAndRetryShowsKeptReply()
    {
        Fixture fixture;
        fixture.keep(compact(reply(100)), now);
        // The server can only fail in this test, so the sections that are shown, both before and
        // after the retry, must come from the kept reply.
        fixture.server.answer(u"discover"_s, FakeContentService::Reply{503, {}, 0});
        auto model = fixture.make();
        QVERIFY(settle(*model));

        model->reload();
        // settle() would not do here: the old categories are still shown, so it could return
        // before the reload has begun.
        QVERIFY(QTest::qWaitFor([&] { return model->isError(); }, 5000));
        QVERIFY(!model->isLoading());
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{100, 101}));
        QCOMPARE(model->categories().size(), 1);

        model->retry();
        QTRY_VERIFY(!model->isError());
        // The one request is that of reload(), which passes over the kept reply. retry() first
        // looks at the store again, finds the reply still fresh and clears the error without
        // asking.
        QCOMPARE(fixture.discoverRequests().size(), 1);
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{100, 101}));
    }

    void keptBodyThatDoesNotDecodeIsAskedAgain()
    {
        Fixture fixture;
        // Valid JSON, but without the sections. It is an hour old and stored for this service, so
        // neither its age nor its origin would cause a request; only the failed decoding does.
        fixture.keep("{}"_ba, at(0, 11, 0));
        fixture.server.answer(u"discover"_s, compact(reply(200)));
        auto model = fixture.make();
        QVERIFY(settle(*model));

        QCOMPARE(fixture.discoverRequests().size(), 1);
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{200, 201}));
        QVERIFY(fixture.keptNow());
        QCOMPARE(fixture.keptBody(), std::optional(QString::fromUtf8(compact(reply(200)))));
    }
    // As the program starts, a visitor's dashboard is asked for unless a fresh kept reply will
    // serve it; the first dashboard takes that reply instead of asking again.
    void startupRequestServesTheFirstDashboard_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("savedAt");
        QTest::addColumn<bool>("userStored");
        QTest::addColumn<bool>("dashboardUser");
        // `early` counts the requests sent before the dashboard exists, `emails` lists the senders
        // of all requests in order, and `firstId` tells which reply ends up on screen.
        QTest::addColumn<int>("early");
        QTest::addColumn<QStringList>("emails");
        QTest::addColumn<qint64>("firstId");
        QTest::newRow("first start") << std::optional<QDateTime>() << false << false << 1 << QStringList{u"null"_s}
                                     << qint64(200);
        QTest::newRow("kept reply a week old") << std::optional(at(-7, 9, 0)) << false << false << 1
                                               << QStringList{u"null"_s} << qint64(200);
        QTest::newRow("fresh kept reply") << std::optional(at(0, 11, 0)) << false << false << 0 << QStringList{}
                                          << qint64(100);
        // With a user in the database the start-up sends nothing, and the dashboard makes the
        // request itself with the user's email.
        QTest::newRow("user stored") << std::optional<QDateTime>() << true << true << 0
                                     << QStringList{u"ana@example.com"_s} << qint64(200);
        // The start-up asked as a visitor, but the dashboard belongs to a user. It does not take
        // the visitor's reply and asks again, so two requests go out, in this order.
        QTest::newRow("signed in since") << std::optional<QDateTime>() << false << true << 1
                                         << QStringList{u"null"_s, u"ana@example.com"_s} << qint64(200);
    }

    void startupRequestServesTheFirstDashboard()
    {
        QFETCH(std::optional<QDateTime>, savedAt);
        QFETCH(bool, userStored);
        QFETCH(bool, dashboardUser);
        QFETCH(int, early);
        QFETCH(QStringList, emails);
        QFETCH(qint64, firstId);
        Fixture fixture;
        Userdata user;
        user.email = u"ana@example.com"_s;
        // The insert has to finish before start(), which would otherwise find no user and ask as a
        // visitor.
        if (userStored)
            fixture.database.insertUser(user).waitForFinished();
        if (savedAt)
            fixture.keep(compact(reply(100)), *savedAt);
        fixture.server.answer(u"discover"_s, compact(reply(200)));

        fixture.prefetch.start(now);
        // Waiting for the early request makes the order of the emails certain. Rows with `early` 0
        // have nothing to wait for; an unwanted request would still appear in the list compared
        // below.
        if (early)
            QTRY_COMPARE(fixture.discoverRequests().size(), early);
        auto model = fixture.make(dashboardUser ? std::optional(user) : std::nullopt, true);
        QVERIFY(settle(*model));
        QTest::qWait(100); // nothing more goes out

        QStringList sent;
        for (const FakeContentService::Request &request : fixture.discoverRequests())
            sent << request.data().value(u"email"_s).toString();
        QCOMPARE(sent, emails);
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{firstId, firstId + 1}));
        QVERIFY(!model->isError());
        if (!emails.isEmpty())
            QVERIFY(fixture.keptNow());
    }

    // A start-up reply that has come already serves the dashboard without its loading view,
    // although its body is decoded only as the dashboard takes it.
    void earlyReplyThatHasComeShowsNoLoadingView()
    {
        Fixture fixture;
        fixture.server.answer(u"discover"_s, compact(reply(200)));
        fixture.prefetch.start(now);
        // Waits for the answer and not just for the request to arrive at the server; with the
        // reply still on its way the dashboard could rightly show its loading view.
        QTRY_VERIFY(fixture.prefetch.hasAnswered());

        auto model = fixture.make({}, true);
        bool sawLoading = model->isLoading();
        connect(model.get(), &DashboardModel::changed, this, [&] { sawLoading |= model->isLoading(); });
        QVERIFY(settle(*model));

        QVERIFY(!sawLoading);
        QVERIFY(model->hasSections());
        QCOMPARE(ids(model->latestAudios()), (QList<qint64>{200, 201}));
        QCOMPARE(fixture.discoverRequests().size(), 1);
        QVERIFY(fixture.keptNow());
    }

    // The start-up reply serves one dashboard once: a failure shows as any failed request does,
    // and "retry" asks the service again.
    void failedStartupRequestIsShownAndRetryAsksAgain()
    {
        Fixture fixture;
        fixture.server.answer(u"discover"_s, FakeContentService::Reply{500, "{}"_ba, 0});
        fixture.prefetch.start(now);
        QTRY_COMPARE(fixture.discoverRequests().size(), 1);

        auto model = fixture.make({}, true);
        QVERIFY(settle(*model));
        QVERIFY(model->isError());
        // Still one request: the model has reported the start-up failure as its own without asking
        // again. The server's answer is changed only after this, so the second request can come
        // only from retry().
        QCOMPARE(fixture.discoverRequests().size(), 1);

        fixture.server.answer(u"discover"_s, compact(reply(200)));
        model->retry();
        QTRY_COMPARE(ids(model->latestAudios()), (QList<qint64>{200, 201}));
        QVERIFY(!model->isError());
        QCOMPARE(fixture.discoverRequests().size(), 2);
        QVERIFY(fixture.keptNow());
    }
};

// Runs the tests with a QCoreApplication, which provides the event loop that the waits and network
// replies need but requires no display. The moc output is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestDashboardModel)
#include "tst_dashboardmodel.moc"
