#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <optional>

class Store;

// Reads media rows and writes them as the service's item objects: every key the program
// decodes, counts of comments, likes and views, whether the viewer likes the item, and
// absolute URLs (files are stored as "/media/..." paths and answered under the origin that
// was asked, so the same data works on any port).
class MediaCatalogue
{
public:
    explicit MediaCatalogue(Store &store);

    // Items of `where` (SQL on the media table, alias m), in `order`.
    QJsonArray list(const QString &where, const QVariantList &params, const QString &order, int limit, int offset,
                    const QString &origin, const QString &viewer) const;
    std::optional<QJsonObject> item(qint64 id, const QString &origin, const QString &viewer) const;
    bool exists(qint64 id) const;

    static QString absoluteUrl(const QString &stored, const QString &origin);

private:
    Store &m_store;
};
