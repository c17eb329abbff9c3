#pragma once

#include "models/MediaListModel.h"
#include "models/RefreshController.h"
#include "models/Userdata.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ContentService;

// A media list the service hands out page by page (page 0 first), shown with a refresh
// header and a load-more footer. A subclass names the endpoint and may add request fields.
// Nothing is loaded until loadItems().
class PagedMediaModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the common part of the paged media lists")
    // The same list object for the model's whole life.
    Q_PROPERTY(MediaListModel *items READ itemsModel CONSTANT)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)

public:
    MediaListModel *itemsModel() const { return m_items; }
    const QList<Media> &items() const { return m_items->items(); }
    bool isError() const { return m_isError; }
    int page() const { return m_page; }
    RefreshController *refreshController() const { return m_refreshController; }

    // Asks for page 0 again; its items replace the list.
    Q_INVOKABLE void loadItems();
    // Asks for the page after the last one asked for (also after a failed one); its items
    // are appended.
    Q_INVOKABLE void loadMoreItems();

signals:
    void changed();

protected:
    PagedMediaModel(ContentService &service, std::optional<Userdata> user, QObject *parent);

    virtual QString endpoint() const = 0;
    // The request for `page`: "email", "version" and "page" (in decimal text).
    virtual QJsonObject request(int page) const;
    // More of a good page-0 answer to read before it is shown (off the interface thread when
    // heavy); raising fails the answer. showFirstPage() takes what it read, when the answer
    // is still the latest.
    virtual QCoro::Task<> readFirstPage(QByteArray body);
    virtual void showFirstPage() {}

    const std::optional<Userdata> &userdata() const { return m_userdata; }
    void setUserdata(std::optional<Userdata> user) { m_userdata = std::move(user); }

private:
    QCoro::Task<> fetchItems(int generation, int page);
    void setItems(const QList<Media> &items);
    void setMoreItems(const QList<Media> &items);
    void setFetchError(int page);

    ContentService &m_service;
    std::optional<Userdata> m_userdata;
    int m_generation = 0; // only requests since the latest loadItems may change the state
    int m_page = 0;
    bool m_isError = false;
    MediaListModel *m_items; // children of this object
    RefreshController *m_refreshController;
};
