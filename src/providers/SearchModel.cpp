/*
 * Runs searches as coroutines that may finish in a different order than they began.
 * searchArticles() and cancelSearch() raise m_generation, and fetch() compares the number it was
 * given with the current one before it touches any state, so an outdated answer or error changes
 * nothing. First results replace the list, later ones are appended, and changed() follows once the
 * state is complete.
 */
#include "SearchModel.h"

#include "app/AppRegistry.h"
#include "service/ContentService.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcSearch, "tonvela.search")

SearchModel::SearchModel(QObject *parent)
    : SearchModel(AppRegistry::instance()->contentService(), parent)
{
}

SearchModel::SearchModel(ContentService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_results(new MediaListModel(this))
    , m_refreshController(new RefreshController(this))
{
}

void SearchModel::searchArticles(const QString &text)
{
    const int generation = ++m_generation;
    m_query = text;
    m_isIdle = false;
    m_isSearching = true;
    m_refreshController->loadComplete(); // a page still under way is ignored from now on
    emit changed();
    fetch(generation, {{u"offset"_s, 0}, {u"query"_s, text}, {u"version"_s, u"v2"_s}}, false);
}

void SearchModel::fetchMoreSearch()
{
    // Keeps the current generation, so a new search or a cancel also voids this page. With 20
    // results held it asks for offset 21.
    m_refreshController->requestLoading();
    // The offset counts from 1: the next result is the one after those held.
    fetch(m_generation, {{u"query"_s, m_query}, {u"offset"_s, m_results->count() + 1}}, true);
}

void SearchModel::cancelSearch()
{
    ++m_generation; // a search still under way no longer changes anything
    m_isError = false;
    m_isSearching = false;
    m_isIdle = true;
    emit changed();
}

QCoro::Task<> SearchModel::fetch(int generation, QJsonObject request, bool more)
{
    // The model may be destroyed during either await, so `self` is tested before members are used
    // again.
    QPointer<SearchModel> self(this);
    ContentService &service = m_service;

    QList<Media> items;
    bool failed = false;
    try {
        QCoro::Task<QByteArray> sending = service.send(u"searchfulltext"_s, request, this);
        const QByteArray body = co_await std::move(sending);
        if (!self)
            co_return;
        // Decoding is awaited too, so a newer search can start even after the body has arrived.
        QCoro::Task<QList<Media>> decoding =
            ContentService::decodeListInBackground(body, u"media"_s, &Media::listFromJson);
        items = co_await std::move(decoding);
    } catch (const std::exception &error) {
        qCWarning(lcSearch) << "search" << request << "failed:" << error.what();
        failed = true;
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (!more) {
        if (failed)
            setArticleFetchError();
        else
            setSearchResult(items);
    } else {
        // A failed later page leaves the results held in place, unlike a failed first search,
        // which empties the list.
        if (failed) {
            m_refreshController->loadFailed();
        } else {
            m_results->appendItems(items);
            m_refreshController->loadComplete();
        }
        // canLoadMore depends on the number of results, which may just have grown.
        emit changed();
    }
}

void SearchModel::setSearchResult(const QList<Media> &items)
{
    m_results->setItems(items);
    m_refreshController->refreshCompleted();
    m_isError = false;
    m_isSearching = false;
    emit changed();
}

void SearchModel::setArticleFetchError()
{
    // Results of the previous query must not remain under the new one.
    m_results->setItems({});
    m_refreshController->refreshFailed();
    m_isError = true;
    m_isSearching = false;
    emit changed();
}
