#pragma once

#include "models/MediaListModel.h"
#include "models/RefreshController.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ContentService;

// A full-text search of the catalogue: the first results for a query, then more on demand.
// Idle until a search starts; idle again when the user cancels it.
class SearchModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The same list object for the model's whole life.
    Q_PROPERTY(MediaListModel *searchResults READ searchResultsModel CONSTANT)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)

public:
    // More results are offered only after a list longer than this.
    static constexpr int pageSize = 20;

    // For QML: the program's content service.
    explicit SearchModel(QObject *parent = nullptr);
    explicit SearchModel(ContentService &service, QObject *parent = nullptr);

    MediaListModel *searchResultsModel() const { return m_results; }
    const QList<Media> &searchResults() const { return m_results->items(); }
    QString query() const { return m_query; }
    bool isIdle() const { return m_isIdle; }
    bool isSearching() const { return m_isSearching; }
    bool isError() const { return m_isError; }
    bool canLoadMore() const { return m_results->count() > pageSize; }
    RefreshController *refreshController() const { return m_refreshController; }

    // Starts a search for `text`; its results replace the list. The outcome of any earlier
    // search still under way is ignored.
    Q_INVOKABLE void searchArticles(const QString &text);
    // Asks for the results after the ones held and appends them.
    Q_INVOKABLE void fetchMoreSearch();
    // Back to idle; the results stay.
    Q_INVOKABLE void cancelSearch();

signals:
    void changed();

private:
    // Sends `request` to "searchfulltext"; `more`: its results are appended.
    QCoro::Task<> fetch(int generation, QJsonObject request, bool more);
    void setSearchResult(const QList<Media> &items);
    void setArticleFetchError();

    ContentService &m_service;
    int m_generation = 0; // only requests since the latest search may change the state
    QString m_query;
    bool m_isIdle = true;
    bool m_isSearching = false;
    bool m_isError = false;
    MediaListModel *m_results; // children of this object
    RefreshController *m_refreshController;
};
