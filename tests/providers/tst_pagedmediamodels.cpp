/*
 * Runs the audio and the trending list models against a local fake content service and checks what
 * they ask for and what they then show. A test sets the reply for an endpoint, starts a load, and
 * waits on the model's refresh controller before it compares items, page and header or footer
 * state. The reply has to be set before the load that should receive it. The waits end on failure
 * as well as on success, so the state check after a wait is what tells the two apart.
 */
#include "models/Userdata.h"
#include "providers/AudioScreensModel.h"
#include "providers/MediaScreensModel.h"
#include "service/ContentService.h"
#include "support/CatalogueJson.h"
#include "support/FakeContentService.h"
#include "support/RefreshWaits.h"

#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueJson;

namespace {

// The server comes before the service because the service is built from its address. Models from
// make() work on that service, so a test declares its Fixture before its model and the model is
// destroyed first.
struct Fixture
{
    FakeContentService server;
    ContentService service{server.baseUrl()};

    // `endpoint` picks the list: "fetch_media" the audio list, "getTrendingMedia" the trending one.
    std::unique_ptr<PagedMediaModel> make(const QString &endpoint, std::optional<Userdata> user = std::nullopt)
    {
        // Every name other than "fetch_media" gives the trending model, so a third list would need
        // its own branch here.
        if (endpoint == u"fetch_media"_s)
            return std::make_unique<AudioScreensModel>(service, std::move(user));
        return std::make_unique<MediaScreensModel>(service, std::move(user));
    }

    // The "data" of every request to `endpoint`, in order.
    QList<QJsonObject> sent(const QString &endpoint) const
    {
        QList<QJsonObject> out;
        for (const auto &request : server.requestsTo(endpoint))
            out.append(request.data());
        return out;
    }

    QStringList sentPages(const QString &endpoint) const
    {
        QStringList out;
        // A page sent as a JSON number, or left out, comes out as "(not text)". Comparing with "0"
        // therefore also checks that the page travels as text.
        for (const QJsonObject &data : sent(endpoint))
            out.append(data.value(u"page"_s).toString(u"(not text)"_s));
        return out;
    }
};

// Rows for the tests that must hold for both lists. The endpoint serves twice: make() picks the
// model by it, and the server answers and records under it.
void addListRows()
{
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("audio") << u"fetch_media"_s;
    QTest::newRow("trending") << u"getTrendingMedia"_s;
}

} // namespace

class TestPagedMediaModels : public QObject
{
    Q_OBJECT

private slots:
    void requestFields_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<std::optional<Userdata>>("user");
        QTest::addColumn<QJsonObject>("request");
        Userdata ana;
        ana.email = u"ana@example.com"_s;
        // Page "0" is the first page. The audio list sends the same fields plus "media_type", and
        // without a user the email is the text "null", not a JSON null or a missing key.
        const QJsonObject trending{{u"email"_s, u"ana@example.com"_s}, {u"version"_s, u"v2"_s}, {u"page"_s, u"0"_s}};
        QJsonObject audio = trending;
        audio.insert(u"media_type"_s, u"audio"_s);
        QJsonObject anonymousAudio = audio;
        anonymousAudio.insert(u"email"_s, u"null"_s);
        QJsonObject anonymousTrending = trending;
        anonymousTrending.insert(u"email"_s, u"null"_s);
        QTest::newRow("audio, signed in") << u"fetch_media"_s << std::optional(ana) << audio;
        QTest::newRow("audio, anonymous") << u"fetch_media"_s << std::optional<Userdata>() << anonymousAudio;
        QTest::newRow("trending, signed in") << u"getTrendingMedia"_s << std::optional(ana) << trending;
        QTest::newRow("trending, anonymous") << u"getTrendingMedia"_s << std::optional<Userdata>()
                                             << anonymousTrending;
    }

    void requestFields()
    {
        QFETCH(QString, endpoint);
        QFETCH(std::optional<Userdata>, user);
        QFETCH(QJsonObject, request);
        Fixture fixture;
        fixture.server.answer(endpoint, mediaReply(1, 2));
        auto model = fixture.make(endpoint, user);
        // Turns the event loop, so a request started by the constructor would reach the server and
        // show up in the check below.
        QTest::qWait(50);
        QVERIFY(fixture.sent(endpoint).isEmpty()); // nothing until asked

        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        // Compares the whole list of whole objects: a second request, an extra field or a missing
        // one fails here.
        QCOMPARE(fixture.sent(endpoint), QList<QJsonObject>{request});
        QCOMPARE(ids(model->items()), idRange(1, 2));
        QCOMPARE(model->refreshController()->headerState(), RefreshController::RefreshCompleted);
    }

    void pagesCountUpAndReloadStartsOver_data() { addListRows(); }

    void pagesCountUpAndReloadStartsOver()
    {
        QFETCH(QString, endpoint);
        Fixture fixture;
        auto model = fixture.make(endpoint);

        fixture.server.answer(endpoint, mediaReply(1, 2));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        fixture.server.answer(endpoint, mediaReply(3, 2));
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));
        fixture.server.answer(endpoint, mediaReply(5, 1));
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));

        // The replies carried ids 1 and 2, then 3 and 4, then 5, so appending in order gives five
        // ids from 1.
        QCOMPARE(ids(model->items()), idRange(1, 5));
        QCOMPARE(model->page(), 2);
        QCOMPARE(model->refreshController()->footerState(), RefreshController::FooterIdle);

        fixture.server.answer(endpoint, mediaReply(10, 2));
        model->loadItems();
        // Checked before any waiting: loadItems() puts the page back to 0 at once, not when the
        // reply comes.
        QCOMPARE(model->page(), 0);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        // A reload replaces the five old items with 10 and 11 instead of appending to them.
        QCOMPARE(ids(model->items()), idRange(10, 2));
        QCOMPARE(fixture.sentPages(endpoint), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"0"_s}));
    }

    void failedLoadMoreKeepsPageAdvanced_data() { addListRows(); }

    void failedLoadMoreKeepsPageAdvanced()
    {
        QFETCH(QString, endpoint);
        Fixture fixture;
        auto model = fixture.make(endpoint);
        fixture.server.answer(endpoint, mediaReply(1, 2));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        fixture.server.answer(endpoint, FakeContentService::Reply{500, {}, 0});
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));
        QCOMPARE(model->refreshController()->footerState(), RefreshController::LoadFailed);
        // The page stays at 1 after the failure, so the next call asks for page 2, as the pages
        // compared at the end show.
        QCOMPARE(model->page(), 1);
        QCOMPARE(ids(model->items()), idRange(1, 2));
        // isError() speaks for the first page only; a later page that fails shows in the footer
        // state and leaves the list usable.
        QVERIFY(!model->isError());

        fixture.server.answer(endpoint, mediaReply(3, 1));
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));
        QCOMPARE(model->refreshController()->footerState(), RefreshController::FooterIdle);
        QCOMPARE(ids(model->items()), idRange(1, 3));
        QCOMPARE(fixture.sentPages(endpoint), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    }

    void firstPageFailureKeepsItems_data()
    {
        QTest::addColumn<FakeContentService::Reply>("reply");
        // The body is a good page with id 5, so this row fails by its status alone. The rows below
        // answer 200 and fail by their body.
        QTest::newRow("HTTP 500") << FakeContentService::Reply{500, mediaReply(5, 1), 0};
        QTest::newRow("no media") << FakeContentService::Reply{200, "{}"_ba, 0};
        QTest::newRow("media not a list") << FakeContentService::Reply{200, compact({{u"media"_s, QJsonObject{}}}), 0};
        QTest::newRow("item that does not decode")
            << FakeContentService::Reply{200, compact({{u"media"_s, QJsonArray{QJsonObject{{u"title"_s, u"x"_s}}}}}), 0};
        QTest::newRow("not JSON") << FakeContentService::Reply{200, "<html>"_ba, 0};
    }

    void firstPageFailureKeepsItems()
    {
        QFETCH(FakeContentService::Reply, reply);
        Fixture fixture;
        auto model = fixture.make(u"fetch_media"_s);
        fixture.server.answer(u"fetch_media"_s, mediaReply(1, 2));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        fixture.server.answer(u"fetch_media"_s, reply);
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        QVERIFY(model->isError());
        QCOMPARE(model->refreshController()->headerState(), RefreshController::RefreshFailed);
        // Ids 1 and 2 from the good load stay on show beside the error, and id 5 from the 500
        // reply must not get in.
        QCOMPARE(ids(model->items()), idRange(1, 2));

        fixture.server.answer(u"fetch_media"_s, mediaReply(5, 1));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        // The next good load clears the error and only then replaces the kept items.
        QVERIFY(!model->isError());
        QCOMPARE(ids(model->items()), idRange(5, 1));
    }

    void emptyLaterPageAddsNothing()
    {
        Fixture fixture;
        auto model = fixture.make(u"getTrendingMedia"_s);
        fixture.server.answer(u"getTrendingMedia"_s, mediaReply(1, 2));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        // A page with an empty media list is a good answer, unlike a reply with no "media" at all,
        // which counts as a failure.
        fixture.server.answer(u"getTrendingMedia"_s, mediaReply(3, 0));
        model->loadMoreItems();
        // No event loop turn has happened yet, so loadMoreItems() itself must have set Loading.
        QCOMPARE(model->refreshController()->footerState(), RefreshController::Loading);
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));

        QCOMPARE(model->refreshController()->footerState(), RefreshController::FooterIdle);
        QCOMPARE(ids(model->items()), idRange(1, 2));
        QVERIFY(!model->isError());
    }

    void olderLoadOutcomeIsIgnored()
    {
        Fixture fixture;
        auto model = fixture.make(u"fetch_media"_s);
        fixture.server.answer(u"fetch_media"_s, FakeContentService::Reply{200, mediaReply(1, 2), 300});
        model->loadItems();
        // The first request must have reached the server before the reply is changed, or both
        // loads could get the second reply and nothing would arrive late.
        QTRY_COMPARE(fixture.sent(u"fetch_media"_s).size(), 1);

        fixture.server.answer(u"fetch_media"_s, mediaReply(5, 1));
        model->loadItems();
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        QCOMPARE(ids(model->items()), idRange(5, 1));

        QTest::qWait(500); // the first answer has arrived by now
        QCOMPARE(ids(model->items()), idRange(5, 1));
    }

    void destroyedWhileRequestRuns()
    {
        Fixture fixture;
        fixture.server.answer(u"fetch_media"_s, FakeContentService::Reply{200, mediaReply(1, 2), 300});
        auto model = fixture.make(u"fetch_media"_s);
        model->loadItems();
        QTRY_COMPARE(fixture.sent(u"fetch_media"_s).size(), 1);

        // The reply is held back for 300 ms, so the model goes while its request is still open.
        // The wait then lets the reply arrive with the server and service still alive; the test
        // passes if nothing touches the destroyed model.
        model.reset();
        QTest::qWait(500);
    }
};

// These models need an event loop but no GUI, so a core application is enough. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPagedMediaModels)
#include "tst_pagedmediamodels.moc"
