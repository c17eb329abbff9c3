#pragma once

#include "Media.h"
#include "Playlists.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

// The playlists as the content service keeps them for a user: what a backup sends and what
// a restore answers.
struct PlaylistsBackup
{
    QList<Playlists> playlists;
    QList<Media> media; // the entries, each naming its playlist

    // A restore answer: a JSON object with the arrays "playlists" (Playlists::fromJson) and
    // "media" (Media::fromBackupJson). Raises FormatError; never yields part of a backup.
    static PlaylistsBackup fromJson(const QByteArray &body);

    // The JSON texts of a backup request, keys in the order the service reads them: the
    // playlists of SQLiteDbProvider::getAllPlaylistsMap ("playlistid", "type", "name") and the
    // entries of getAllMediaPlaylistsFiles ("media", "playlistid", "itmhttp", "itmlink",
    // "itmlyrics", "itmchord"). Absent values go as null.
    static QByteArray playlistsJson(const QList<QVariantMap> &playlists);
    static QByteArray entriesJson(const QList<QVariantMap> &entries);
};
