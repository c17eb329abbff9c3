/*
 * Loads the category list from the service and picks the grid's shape from a fixed table of
 * widths. loadItems() marks the model as loading and starts fetchItems(), which publishes list,
 * loading flag and error flag together with one changed(). A generation number ties each answer to
 * the load that asked for it.
 */
#include "CategoriesModel.h"

#include "app/AppRegistry.h"
#include "service/ContentService.h"

#include <QLoggingCategory>
#include <QPointer>
#include <array>
#include <limits>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcCategories, "tonvela.categories")

namespace {

// The grid for widths from `lowerBound` up to the next row's bound.
struct GridShape
{
    qreal lowerBound;
    int columns;
    qreal aspectRatio;
};

// Rows must stay in ascending order of lowerBound, because gridShape() takes the first match from
// the end. The first row's minus infinity catches widths below 400.
constexpr std::array<GridShape, 15> gridShapes{{
    {-std::numeric_limits<qreal>::infinity(), 1, 2.0},
    {400, 2, 1.0},
    {450, 2, 1.2},
    {500, 3, 0.9},
    {550, 3, 0.9},
    {600, 4, 0.75},
    {650, 5, 0.6},
    {720, 5, 0.7},
    {750, 5, 0.8},
    {820, 5, 0.9},
    {1000, 6, 0.9},
    {1080, 6, 1.0},
    {1300, 6, 1.2},
    {1600, 6, 1.5},
    {1800, 6, 1.0},
}};

const GridShape &gridShape(qreal width)
{
    // Going from the widest row down, the first bound not above `width` wins: 760 fails 820 and
    // matches 750, giving 5 columns at ratio 0.8.
    for (auto row = gridShapes.rbegin(); row != gridShapes.rend(); ++row)
        if (width >= row->lowerBound)
            return *row;
    return gridShapes.front(); // not a number
}

} // namespace

CategoriesModel::CategoriesModel(QObject *parent)
    : CategoriesModel(AppRegistry::instance()->contentService(), parent)
{
}

CategoriesModel::CategoriesModel(ContentService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    loadItems();
}

int CategoriesModel::getItemCount(qreal width)
{
    return gridShape(width).columns;
}

qreal CategoriesModel::getItemchildAspectRatio(qreal width)
{
    return gridShape(width).aspectRatio;
}

void CategoriesModel::loadItems()
{
    // Makes the answers of earlier loads stale; fetchItems() compares its own number with this one
    // after the wait.
    const int generation = ++m_generation;
    m_isLoading = true;
    emit changed();
    fetchItems(generation);
}

QCoro::Task<> CategoriesModel::fetchItems(int generation)
{
    QPointer<CategoriesModel> self(this);
    ContentService &service = m_service;

    QList<Categories> categories;
    bool failed = false;
    try {
        QCoro::Task<QByteArray> sending = service.send(u"fetch_categories"_s, {}, this);
        const QByteArray body = co_await std::move(sending);
        categories = ContentService::decodeList(body, u"categories"_s, &Categories::listFromJson);
    } catch (const std::exception &error) {
        qCWarning(lcCategories) << "categories failed:" << error.what();
        // Only noted here, so that a failure passes the same test below as a success and a stale
        // one cannot set the error flag.
        failed = true;
    }
    if (!self || self->m_generation != generation)
        co_return;
    m_isLoading = false;
    m_isError = failed;
    if (!failed)
        m_categories = std::move(categories);
    emit changed();
}
