#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <utility>

class ApiRequest;
class DevServer;
class MediaCatalogue;
class Store;

// Backups of a user's local lists, one per user and kind ("playlist", "bookmarks"), replaced
// by each new backup. The program sends its playlists and their entries as JSON texts; a
// restore answers the playlists and, for each entry, the full catalogue item when the entry
// was one ("itmhttp" 0), else the short form built from the entry's own link, lyrics and
// chords ("itmhttp" 1). A user's first backup of a kind is answered 201 (created), a
// replacing one 200.
class BackupApi
{
public:
    BackupApi(Store &store, MediaCatalogue &media);
    void install(DevServer &server);

private:
    std::pair<int, QJsonObject> backup(const ApiRequest &request) const;
    QJsonObject restore(const ApiRequest &request) const;
    QJsonObject forget(const ApiRequest &request) const;

    QJsonObject restoredEntry(const QJsonObject &entry, const QString &origin, const QString &email) const;
    static QJsonArray listText(const ApiRequest &request, const char *key, const char *idKey);
    static std::optional<qint64> integer(const QJsonValue &value);

    Store &m_store;
    MediaCatalogue &m_media;
};
