/*
 * Drives SearchModel through a real ContentService against a scripted HTTP server, checking both
 * what the model sends and what it then shows. Each test scripts the answer of the search
 * endpoint, starts a search or asks for the next page, and runs the event loop until the model
 * reports an outcome. A first search reports through isSearching, isError and the header state, a
 * next page through the footer state. The answer has to be scripted before the call that sends the
 * request.
 */
#include "providers/SearchModel.h"
#include "service/ContentService.h"
#include "support/CatalogueJson.h"
#include "support/FakeContentService.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueJson;

namespace {

const QString endpoint = u"searchfulltext"_s;

// The order of the members matters: the service takes the server's address and the model takes the
// service, so each is built after what it uses and destroyed before it.
struct Fixture
{
    FakeContentService server;
    ContentService service{server.baseUrl()};
    SearchModel model{service};

    // Searches for `text` and waits for the outcome.
    bool search(const QString &text, const FakeContentService::Reply &reply)
    {
        server.answer(endpoint, reply);
        model.searchArticles(text);
        // True means only that the search ended within 5 seconds, whether it succeeded or failed,
        // so callers check isError themselves.
        return QTest::qWaitFor([&] { return !model.isSearching(); }, 5000);
    }
    bool search(const QString &text, const QByteArray &body) { return search(text, {200, body, 0}); }

    // Asks for more results and waits for the outcome.
    bool fetchMore(const FakeContentService::Reply &reply)
    {
        server.answer(endpoint, reply);
        model.fetchMoreSearch();
        // The condition is tested at once, so this relies on the footer being Loading by the time
        // fetchMoreSearch returns.
        return QTest::qWaitFor(
            [&] { return model.refreshController()->footerState() != RefreshController::Loading; }, 5000);
    }
};

} // namespace

class TestSearchModel : public QObject
{
    Q_OBJECT

private slots:
    void firstResults()
    {
        Fixture fixture;
        QVERIFY(fixture.model.isIdle());
        fixture.server.answer(endpoint, mediaReply(1, 3));
        fixture.model.searchArticles(u"hino"_s);
        QVERIFY(fixture.model.isSearching());
        QVERIFY(!fixture.model.isIdle());
        QTRY_VERIFY(!fixture.model.isSearching());

        const QJsonObject sent = fixture.server.lastRequest().data();
        QCOMPARE(sent, (QJsonObject{{u"offset"_s, 0}, {u"query"_s, u"hino"_s}, {u"version"_s, u"v2"_s}}));
        QVERIFY(sent.value(u"offset"_s).isDouble());
        QCOMPARE(ids(fixture.model.searchResults()), idRange(1, 3));
        QCOMPARE(fixture.model.query(), u"hino"_s);
        QVERIFY(!fixture.model.isError());
        QVERIFY(!fixture.model.isIdle());
        QCOMPARE(fixture.model.refreshController()->headerState(), RefreshController::RefreshCompleted);
    }

    void moreResultsStartAfterThoseHeld_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("canLoadMore");
        // The two rows sit on either side of the limit: 20 results do not offer more, 21 do.
        QTest::newRow("20") << 20 << false;
        QTest::newRow("21") << 21 << true;
    }

    void moreResultsStartAfterThoseHeld()
    {
        QFETCH(int, held);
        QFETCH(bool, canLoadMore);
        Fixture fixture;
        QVERIFY(fixture.search(u"hino"_s, mediaReply(1, held)));
        QCOMPARE(fixture.model.canLoadMore(), canLoadMore);

        QVERIFY(fixture.fetchMore({200, mediaReply(100, 2), 0}));

        // The offset is one past the number held, so 20 results ask from 21 and 21 ask from 22.
        // Unlike the first search, this request carries no version.
        QCOMPARE(fixture.server.lastRequest().data(),
                 (QJsonObject{{u"query"_s, u"hino"_s}, {u"offset"_s, held + 1}}));
        QCOMPARE(ids(fixture.model.searchResults()), idRange(1, held) + idRange(100, 2));
        QCOMPARE(fixture.model.refreshController()->footerState(), RefreshController::FooterIdle);
        QVERIFY(fixture.model.canLoadMore());
    }

    void failureEmptiesResultsUntilCancelled_data()
    {
        QTest::addColumn<FakeContentService::Reply>("failure");
        // The body is a valid list with one item, so the status alone has to make the search fail.
        QTest::newRow("HTTP 500") << FakeContentService::Reply{500, mediaReply(9, 1), 0};
        QTest::newRow("no media") << FakeContentService::Reply{200, "{}"_ba, 0};
        QTest::newRow("not JSON") << FakeContentService::Reply{200, "<html>"_ba, 0};
    }

    void failureEmptiesResultsUntilCancelled()
    {
        QFETCH(FakeContentService::Reply, failure);
        Fixture fixture;
        // Results must be there first, or the empty list after the failure would prove nothing.
        QVERIFY(fixture.search(u"hino"_s, mediaReply(1, 3)));

        QVERIFY(fixture.search(u"coro"_s, failure));
        QVERIFY(fixture.model.isError());
        QVERIFY(fixture.model.searchResults().isEmpty());
        QCOMPARE(fixture.model.refreshController()->headerState(), RefreshController::RefreshFailed);

        fixture.model.cancelSearch();
        QVERIFY(fixture.model.isIdle());
        QVERIFY(!fixture.model.isError());
        QVERIFY(!fixture.model.isSearching());
    }

    void emptyListIsNotAnError()
    {
        Fixture fixture;
        QVERIFY(fixture.search(u"hino"_s, mediaReply(1, 3)));
        QVERIFY(fixture.search(u"xyz"_s, mediaReply(1, 0)));
        QVERIFY(!fixture.model.isError());
        QVERIFY(fixture.model.searchResults().isEmpty());
    }

    void newerSearchReplacesResultsAndOlderIsIgnored()
    {
        Fixture fixture;
        QVERIFY(fixture.search(u"hino"_s, mediaReply(1, 3)));

        fixture.server.answer(endpoint, FakeContentService::Reply{200, mediaReply(10, 2), 300});
        fixture.model.searchArticles(u"coro"_s);
        // The slow answer must be claimed by "coro" before the next search scripts a new one for
        // the same endpoint.
        QTRY_COMPARE(fixture.server.requests().size(), 2);
        QVERIFY(fixture.search(u"salmo"_s, mediaReply(20, 1)));
        QCOMPARE(ids(fixture.model.searchResults()), idRange(20, 1));

        QTest::qWait(500); // the answer for "coro" has arrived by now
        QCOMPARE(ids(fixture.model.searchResults()), idRange(20, 1));
        QCOMPARE(fixture.model.query(), u"salmo"_s);
        QVERIFY(!fixture.model.isSearching());
    }

    void failedNextPageLeavesResults()
    {
        Fixture fixture;
        QVERIFY(fixture.search(u"hino"_s, mediaReply(1, 21)));

        QVERIFY(fixture.fetchMore({500, {}, 0}));

        QCOMPARE(fixture.model.refreshController()->footerState(), RefreshController::LoadFailed);
        QCOMPARE(ids(fixture.model.searchResults()), idRange(1, 21));
        // A failed next page shows in the footer only, and more can still be asked for.
        QVERIFY(!fixture.model.isError());
        QVERIFY(fixture.model.canLoadMore());
    }
};

QTEST_GUILESS_MAIN(TestSearchModel)
#include "tst_searchmodel.moc"
