/*
 * Checks the grid arithmetic and the loading of the categories model. The grid functions are
 * static and are tested from a table of widths with no model at all. The loading tests script the
 * fake server first, because the model asks for its categories as soon as it is constructed, then
 * run the event loop until isLoading() drops. A failed reload must raise the error flag and leave
 * the earlier categories in place.
 */
#include "providers/CategoriesModel.h"
#include "service/ContentService.h"
#include "support/CatalogueJson.h"
#include "support/FakeContentService.h"

#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using CatalogueJson::compact;

namespace {

QJsonObject category(qint64 id, const QString &name)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"thumbnail"_s, u"http://h/%1.png"_s.arg(id)}, {u"media_count"_s, 4}};
}

// Reduces a list to its ids in order, so one comparison covers content, order and length.
QList<qint64> ids(const QList<Categories> &categories)
{
    QList<qint64> out;
    for (const Categories &category : categories)
        out.append(category.id);
    return out;
}

// Runs the event loop, without which no reply would be delivered, and returns false if loading
// lasts beyond five seconds. It only means something once loading has begun; before that it
// returns true at once.
bool settle(const CategoriesModel &model)
{
    return QTest::qWaitFor([&] { return !model.isLoading(); }, 5000);
}

} // namespace

class TestCategoriesModel : public QObject
{
    Q_OBJECT

private slots:
    void gridFollowsWindowWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("ratio");
        // Rows come mostly in pairs around a threshold: 649 still gives 4 columns at 0.75, while
        // 650 gives 5 at 0.6. The 399.5 row shows that the width is not rounded up to 400 before
        // it is compared.
        QTest::newRow("0") << 0.0 << 1 << 2.0;
        QTest::newRow("399") << 399.0 << 1 << 2.0;
        QTest::newRow("399.5") << 399.5 << 1 << 2.0;
        QTest::newRow("400") << 400.0 << 2 << 1.0;
        QTest::newRow("449") << 449.0 << 2 << 1.0;
        QTest::newRow("450") << 450.0 << 2 << 1.2;
        QTest::newRow("499") << 499.0 << 2 << 1.2;
        QTest::newRow("500") << 500.0 << 3 << 0.9;
        QTest::newRow("550") << 550.0 << 3 << 0.9;
        QTest::newRow("599") << 599.0 << 3 << 0.9;
        QTest::newRow("600") << 600.0 << 4 << 0.75;
        QTest::newRow("649") << 649.0 << 4 << 0.75;
        QTest::newRow("650") << 650.0 << 5 << 0.6;
        QTest::newRow("719") << 719.0 << 5 << 0.6;
        // From here to 999 the column count stays at 5 and only the ratio steps up, 0.7, 0.8, then
        // 0.9, so the two functions do not share one set of thresholds.
        QTest::newRow("720") << 720.0 << 5 << 0.7;
        QTest::newRow("749") << 749.0 << 5 << 0.7;
        QTest::newRow("750") << 750.0 << 5 << 0.8;
        QTest::newRow("819") << 819.0 << 5 << 0.8;
        QTest::newRow("820") << 820.0 << 5 << 0.9;
        QTest::newRow("999") << 999.0 << 5 << 0.9;
        QTest::newRow("1000") << 1000.0 << 6 << 0.9;
        QTest::newRow("1079") << 1079.0 << 6 << 0.9;
        QTest::newRow("1080") << 1080.0 << 6 << 1.0;
        QTest::newRow("1299") << 1299.0 << 6 << 1.0;
        QTest::newRow("1300") << 1300.0 << 6 << 1.2;
        QTest::newRow("1599") << 1599.0 << 6 << 1.2;
        QTest::newRow("1600") << 1600.0 << 6 << 1.5;
        QTest::newRow("1799") << 1799.0 << 6 << 1.5;
        // The ratio falls back from 1.5 to 1.0 at 1800, and the 3840 row checks that nothing
        // changes again on much wider windows.
        QTest::newRow("1800") << 1800.0 << 6 << 1.0;
        QTest::newRow("3840") << 3840.0 << 6 << 1.0;
    }

    void gridFollowsWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, ratio);
        QCOMPARE(CategoriesModel::getItemCount(width), columns);
        // For floating-point values QCOMPARE allows a tiny relative difference, so ratios such as
        // 0.9 need not match bit for bit.
        QCOMPARE(CategoriesModel::getItemchildAspectRatio(width), ratio);
    }

    void loadsAtOnceWithGet()
    {
        FakeContentService server;
        ContentService service(server.baseUrl());
        server.answer(u"fetch_categories"_s,
                      compact({{u"categories"_s, QJsonArray{category(3, u"Louvor"_s), category(8, u"Hinos"_s)}}}));

        CategoriesModel model(service);
        // Nothing has called loadItems() here: the constructor itself must have started the
        // request.
        QVERIFY(model.isLoading());
        QVERIFY(settle(model));

        QVERIFY(!model.isError());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.lastRequest().method, u"GET"_s);
        QCOMPARE(server.lastRequest().path, u"/tonvela/fetch_categories"_s);
        // Read through the property system, as QML would, so the conversion to a QVariantList of
        // Categories is tested along with the typed getter below.
        const QVariantList shown = model.property("categories").toList();
        QCOMPARE(shown.size(), 2);
        const Categories first = shown.first().value<Categories>();
        QCOMPARE(first.id, 3);
        QCOMPARE(first.name, u"Louvor"_s);
        QCOMPARE(first.thumbnail, u"http://h/3.png"_s);
        QCOMPARE(first.mediaCount, 4);
        QCOMPARE(ids(model.categories()), (QList<qint64>{3, 8}));
    }

    void failureKeepsCategories_data()
    {
        QTest::addColumn<FakeContentService::Reply>("reply");
        // The first entry is valid and only the second lacks an id. The whole reply must be
        // refused; a model that kept the good entry would show 5 instead of 3.
        const QJsonArray malformed{category(5, u"Coros"_s), QJsonObject{{u"name"_s, u"no id"_s}}};
        QTest::newRow("malformed entry") << FakeContentService::Reply{200, compact({{u"categories"_s, malformed}}), 0};
        // Well-formed JSON with status 200 still counts as a failure when the "categories" key is
        // absent.
        QTest::newRow("no categories") << FakeContentService::Reply{200, compact({{u"media"_s, QJsonArray{}}}), 0};
        QTest::newRow("HTTP 404") << FakeContentService::Reply{404, {}, 0};
    }

    void failureKeepsCategories()
    {
        QFETCH(FakeContentService::Reply, reply);
        FakeContentService server;
        ContentService service(server.baseUrl());
        server.answer(u"fetch_categories"_s, compact({{u"categories"_s, QJsonArray{category(3, u"Louvor"_s)}}}));
        CategoriesModel model(service);
        QVERIFY(settle(model));

        server.answer(u"fetch_categories"_s, reply);
        model.loadItems();
        // loadItems() must raise the flag before it returns, otherwise settle() would succeed at
        // once and the checks below would look at the first load's result.
        QVERIFY(model.isLoading());
        QVERIFY(settle(model));

        QVERIFY(model.isError());
        QCOMPARE(ids(model.categories()), QList<qint64>{3});
    }
};

QTEST_GUILESS_MAIN(TestCategoriesModel)
#include "tst_categoriesmodel.moc"
