/*
 * Tests the paged media list of one category together with its sub-category filter. Each test
 * builds the model through the fixture, which lets it read the stored user first, because the
 * user's e-mail goes into each request. Replies are scripted on the fake server before the call
 * that fetches them, and RefreshWaits then waits on the model's refresh controller for the header
 * or the footer to finish. The requests recorded by the server show which page and sub-category
 * were asked for.
 */
#include "database/SQLiteDbProvider.h"
#include "providers/CategoryMediaScreensModel.h"
#include "service/ContentService.h"
#include "support/CatalogueJson.h"
#include "support/FakeContentService.h"
#include "support/RefreshWaits.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueJson;

namespace {

// The first page, further pages and sub-category changes all go to this one endpoint and differ
// only in the request body.
const QString endpoint = u"fetch_categories_media"_s;

// Builds a sub-category as the tests expect the model to show it, for comparison with the list
// parsed from a reply.
Categories subcategory(qint64 id, const QString &name)
{
    Categories category;
    category.id = id;
    category.name = name;
    category.thumbnail = u""_s;
    return category;
}

// A reply with `count` media numbered from `first` and the sub-categories `subcategories`.
QByteArray reply(qint64 first, int count, const QJsonArray &subcategories)
{
    // For example, reply(5, 1, other) answers with the single medium 5 and whatever sub-categories
    // are in `other`.
    return compact({{u"media"_s, mediaItems(first, count)}, {u"subcategories"_s, subcategories}});
}

// The second entry has neither thumbnail nor media_count, so parsing has to accept sub-categories
// that leave them out.
const QJsonArray louvorSubcategories{
    QJsonObject{{u"id"_s, 3}, {u"name"_s, u"Adoração"_s}, {u"thumbnail"_s, u"http://h/3.png"_s}, {u"media_count"_s, 9}},
    QJsonObject{{u"id"_s, 4}, {u"name"_s, u"Celebração"_s}},
};

// The members are declared in the order they depend on each other: directory before database,
// server before service. The model is not a member; make() hands it to the test, where it is
// declared after the fixture and so is destroyed before it.
struct Fixture
{
    QTemporaryDir dir;
    FakeContentService server;
    ContentService service{server.baseUrl()};
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};

    // Lets the statements still under way finish while the database exists.
    ~Fixture() { QTest::qWait(50); }

    // A model that has read the stored user.
    std::unique_ptr<CategoryMediaScreensModel> make()
    {
        auto model = std::make_unique<CategoryMediaScreensModel>(service, database);
        // Statements run in order: once this one has run, the model's read is done, and
        // its answer is delivered with the next events.
        database.getUserData().waitForFinished();
        QTest::qWait(20);
        return model;
    }

    // The bodies of the recorded requests in order of arrival, so index 0 is the first page asked
    // for.
    QList<QJsonObject> sent() const
    {
        QList<QJsonObject> out;
        for (const auto &request : server.requestsTo(endpoint))
            out.append(request.data());
        return out;
    }
};

// The exact body expected for category 7. Numbers are given as text on purpose: comparing
// QJsonObjects tells "0" from 0, and an extra or absent key also makes them differ.
QJsonObject request(const QString &email, const QString &sub, const QString &page)
{
    return {{u"email"_s, email}, {u"sub"_s, sub}, {u"category"_s, u"7"_s}, {u"version"_s, u"v2"_s}, {u"page"_s, page}};
}

} // namespace

class TestCategoryMediaScreensModel : public QObject
{
    Q_OBJECT

private slots:
    void everyRequestValueIsText_data()
    {
        QTest::addColumn<QString>("storedEmail"); // empty: nobody signed in
        QTest::addColumn<QString>("email");
        QTest::newRow("stored user") << u"ana@example.com"_s << u"ana@example.com"_s;
        // With no stored user the e-mail is sent as the four-letter text "null", not as a JSON
        // null and not left out.
        QTest::newRow("nobody signed in") << QString() << u"null"_s;
    }

    void everyRequestValueIsText()
    {
        QFETCH(QString, storedEmail);
        QFETCH(QString, email);
        Fixture fixture;
        // The user has to be stored before make(), since that is when the model reads it.
        if (!storedEmail.isEmpty()) {
            Userdata user;
            user.email = storedEmail;
            user.name = u"Ana"_s;
            fixture.database.insertUser(user).waitForFinished();
        }
        auto model = fixture.make();
        QCOMPARE(model->userdata().has_value(), !storedEmail.isEmpty());

        fixture.server.answer(endpoint, reply(1, 2, louvorSubcategories));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));

        // Loading more keeps the category and sub-category and moves the page from "0" to "1".
        QCOMPARE(fixture.sent(), (QList<QJsonObject>{request(email, u"0"_s, u"0"_s), request(email, u"0"_s, u"1"_s)}));
        QCOMPARE(model->categoryId(), 7);
        // The server gives the same two media for both pages, and they appear twice: the second
        // page is appended without looking for duplicates.
        QCOMPARE(ids(model->items()), (QList<qint64>{1, 2, 1, 2}));
    }

    void subcategoriesAreFilledOnceWithTodosFirst_data()
    {
        QTest::addColumn<QJsonArray>("answered");
        QTest::addColumn<QList<Categories>>("shown");
        const Categories todos = subcategory(0, u"Todos"_s);
        QTest::newRow("two") << louvorSubcategories
                             << QList<Categories>{todos, subcategory(3, u"Adoração"_s),
                                                  subcategory(4, u"Celebração"_s)};
        // Even an empty answer leaves one entry to select.
        QTest::newRow("none") << QJsonArray() << QList<Categories>{todos};
    }

    void subcategoriesAreFilledOnceWithTodosFirst()
    {
        QFETCH(QJsonArray, answered);
        QFETCH(QList<Categories>, shown);
        Fixture fixture;
        auto model = fixture.make();
        fixture.server.answer(endpoint, reply(1, 2, answered));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        QCOMPARE(model->subcategories(), shown);
        QCOMPARE(model->property("subcategories").toList().first().value<Categories>(), shown.first());

        // The second answer names a different sub-category. The media must be replaced by this
        // reply while the sub-category list stays as the first one filled it.
        const QJsonArray other{QJsonObject{{u"id"_s, 12}, {u"name"_s, u"Outra"_s}}};
        fixture.server.answer(endpoint, reply(5, 1, other));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        QCOMPARE(ids(model->items()), idRange(5, 1));
        QCOMPARE(model->subcategories(), shown);
        QVERIFY(model->isSubcategorySelected(0));
        // Positions start at 0, so the list's size is one past its last entry and must give false.
        QVERIFY(!model->isSubcategorySelected(shown.size())); // outside the list
    }

    void selectingSubcategoryReloadsFirstPage()
    {
        Fixture fixture;
        auto model = fixture.make();
        fixture.server.answer(endpoint, reply(1, 2, louvorSubcategories));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        // Moves the model on to page 1, so the check of the third request shows that a selection
        // goes back to page "0".
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));

        fixture.server.answer(endpoint, reply(20, 1, louvorSubcategories));
        model->refreshPageOnCategorySelected(3);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        QCOMPARE(model->subcategoryId(), 3);
        QVERIFY(model->isSubcategorySelected(1));
        QVERIFY(!model->isSubcategorySelected(0));
        QCOMPARE(ids(model->items()), idRange(20, 1));

        // Each step answers with different media, 20 and then 30, so a list left over from the
        // previous step cannot pass.
        fixture.server.answer(endpoint, reply(30, 1, louvorSubcategories));
        model->refreshPageOnCategorySelected(0);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));
        QCOMPARE(ids(model->items()), idRange(30, 1));
        QVERIFY(model->isSubcategorySelected(0));

        model->refreshPageOnCategorySelected(0); // already selected
        // Gives an unwanted fifth request time to arrive. The four expected are page 0, page 1,
        // sub-category 3 and the return to sub-category 0.
        QTest::qWait(100);
        const QList<QJsonObject> sent = fixture.sent();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(2), request(u"null"_s, u"3"_s, u"0"_s));
        QCOMPARE(sent.at(3), request(u"null"_s, u"0"_s, u"0"_s));
    }

    void failedLoadMoreKeepsPageAdvanced()
    {
        Fixture fixture;
        auto model = fixture.make();
        fixture.server.answer(endpoint, reply(1, 2, louvorSubcategories));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        fixture.server.answer(endpoint, FakeContentService::Reply{500, {}, 0});
        model->loadMoreItems();
        // This wait ends when the footer has finished in either way; the footer state below tells
        // failure from success.
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));
        QCOMPARE(model->refreshController()->footerState(), RefreshController::LoadFailed);
        // A failed attempt still counts as a page. After page 0 the failure leaves the counter at
        // 1, so the next attempt asks for "2", as the last line checks.
        QCOMPARE(model->page(), 1);
        // isError() belongs to first-page failures; a failed further page shows in the footer
        // state only.
        QVERIFY(!model->isError());

        fixture.server.answer(endpoint, reply(3, 1, louvorSubcategories));
        model->loadMoreItems();
        QVERIFY(RefreshWaits::loadedMore(*model->refreshController()));
        QCOMPARE(model->refreshController()->footerState(), RefreshController::FooterIdle);
        // Medium 3 is added behind 1 and 2, which the failure had left in place.
        QCOMPARE(ids(model->items()), idRange(1, 3));
        QCOMPARE(fixture.sent().last().value(u"page"_s), u"2"_s);
    }

    void firstPageFailureKeepsItems_data()
    {
        QTest::addColumn<FakeContentService::Reply>("failure");
        QTest::newRow("HTTP 500") << FakeContentService::Reply{500, {}, 0};
        // Status 200 is not enough: a reply without "media" is a failure, even with valid
        // sub-categories.
        QTest::newRow("no media") << FakeContentService::Reply{200, compact({{u"subcategories"_s, QJsonArray{}}}), 0};
    }

    void firstPageFailureKeepsItems()
    {
        QFETCH(FakeContentService::Reply, failure);
        Fixture fixture;
        auto model = fixture.make();
        fixture.server.answer(endpoint, reply(1, 2, louvorSubcategories));
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        fixture.server.answer(endpoint, failure);
        model->loadItems(7);
        QVERIFY(RefreshWaits::refreshed(*model->refreshController()));

        QVERIFY(model->isError());
        QCOMPARE(model->refreshController()->headerState(), RefreshController::RefreshFailed);
        QCOMPARE(ids(model->items()), idRange(1, 2));
        QCOMPARE(model->subcategories().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestCategoryMediaScreensModel)
#include "tst_categorymediascreensmodel.moc"
