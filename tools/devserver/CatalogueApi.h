#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <mutex>

class ApiRequest;
class DevServer;
class MediaCatalogue;
class Store;

// Catalogue endpoints: dashboard, paged lists, categories, search, likes and views.
class CatalogueApi
{
public:
    static constexpr int pageSize = 10;
    static constexpr int sectionSize = 10;
    // Above 20, so that the program offers to load more search results.
    static constexpr int searchPageSize = 25;

    CatalogueApi(Store &store, MediaCatalogue &media);
    void install(DevServer &server);

    // Lower case without accents: "Forró" and "FORRO" both give "forro".
    static QString fold(const QString &text);

private:
    QJsonObject discover(const ApiRequest &request) const;
    QJsonObject fetchMedia(const ApiRequest &request) const;
    QJsonObject trending(const ApiRequest &request) const;
    QJsonObject categoryMedia(const ApiRequest &request) const;
    QJsonObject search(const ApiRequest &request) const;
    QJsonObject totals(const ApiRequest &request) const;
    QJsonObject likeUnlike(const ApiRequest &request) const;
    QJsonObject countView(const ApiRequest &request) const;
    QJsonArray categories(const QString &origin) const;
    QJsonArray liveStreams(const QString &origin) const;
    qint64 existingMedia(const ApiRequest &request) const;
    static int page(const ApiRequest &request);

    Store &m_store;
    MediaCatalogue &m_media;

    // The dashboard as last answered, by origin and viewer, with the store's revision then:
    // the program asks for it at every start, and it changes only with the catalogue.
    struct Dashboard
    {
        quint64 revision = 0;
        QJsonObject reply;
    };
    static constexpr qsizetype dashboardsKept = 64;
    mutable std::mutex m_dashboardsMutex;
    mutable QHash<QString, Dashboard> m_dashboards;
};
