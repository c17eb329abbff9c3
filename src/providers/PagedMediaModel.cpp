/*
 * Fetches a media list page by page and keeps the list, the refresh controller and the error flag
 * in step. loadItems() starts afresh at page 0 and loadMoreItems() goes one page on; both run
 * fetchItems(), a coroutine that sends, decodes and then hands the items or the failure to one of
 * the setters. A generation number, raised by loadItems(), keeps late answers to earlier loads
 * from touching the list.
 */
#include "PagedMediaModel.h"

#include "service/ContentService.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcPagedMedia, "tonvela.pagedmedia")

PagedMediaModel::PagedMediaModel(ContentService &service, std::optional<Userdata> user, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_userdata(std::move(user))
    , m_items(new MediaListModel(this))
    , m_refreshController(new RefreshController(this))
{
}

QJsonObject PagedMediaModel::request(int page) const
{
    return {
        {u"email"_s, ContentService::emailOrNull(m_userdata)},
        {u"version"_s, u"v2"_s},
        {u"page"_s, QString::number(page)},
    };
}

void PagedMediaModel::loadItems()
{
    const int generation = ++m_generation;
    m_page = 0;
    m_refreshController->requestRefresh();
    m_refreshController->loadComplete(); // a page still under way is ignored from now on
    emit changed();
    fetchItems(generation, m_page);
}

void PagedMediaModel::loadMoreItems()
{
    ++m_page;
    m_refreshController->requestLoading();
    emit changed();
    fetchItems(m_generation, m_page);
}

QCoro::Task<> PagedMediaModel::fetchItems(int generation, int page)
{
    // The model may be destroyed during a co_await, so self is tested after each wait before a
    // member is touched; the endpoint is a local copy, which the catch block can log even then.
    QPointer<PagedMediaModel> self(this);
    ContentService &service = m_service;
    const QString endpoint = this->endpoint();
    const QJsonObject request = this->request(page);

    QList<Media> items;
    bool failed = false;
    try {
        QCoro::Task<QByteArray> sending = service.send(endpoint, request, this);
        const QByteArray body = co_await std::move(sending);
        if (!self)
            co_return;
        QCoro::Task<QList<Media>> decoding =
            ContentService::decodeListInBackground(body, u"media"_s, &Media::listFromJson);
        items = co_await std::move(decoding);
        if (!self)
            co_return;
        // Runs before the generation check, so an override must keep what it read aside until
        // showFirstPage().
        if (page == 0) {
            QCoro::Task<> reading = readFirstPage(body);
            co_await std::move(reading);
        }
    } catch (const std::exception &error) {
        qCWarning(lcPagedMedia) << endpoint << "page" << page << "failed:" << error.what();
        failed = true;
    }
    // If loadItems() runs twice, the first fetch holds 1 and m_generation is 2, so its answer,
    // good or failed, is dropped.
    if (!self || self->m_generation != generation)
        co_return;
    if (failed)
        setFetchError(page);
    else if (page == 0)
        setItems(items);
    else
        setMoreItems(items);
}

QCoro::Task<> PagedMediaModel::readFirstPage(QByteArray)
{
    co_return;
}

void PagedMediaModel::setItems(const QList<Media> &items)
{
    showFirstPage();
    m_items->setItems(items);
    m_refreshController->refreshCompleted();
    m_isError = false;
    emit changed();
}

void PagedMediaModel::setMoreItems(const QList<Media> &items)
{
    m_items->appendItems(items);
    m_refreshController->loadComplete();
    emit changed();
}

void PagedMediaModel::setFetchError(int page)
{
    if (page != 0) {
        m_refreshController->loadFailed();
    } else {
        m_isError = true;
        m_refreshController->refreshFailed();
    }
    emit changed();
}
