#pragma once

#include "Media.h"
#include "Playlists.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One playlist as a file the user keeps or hands on: the shape of a restore answer
// (PlaylistsBackup) holding exactly that playlist and its entries, in order.
struct PlaylistFile
{
    Playlists playlist;
    QList<Media> entries;

    // Files larger than this are refused before they are read.
    static constexpr qint64 maxBytes = 32 * 1024 * 1024;

    // Raises FormatError, saying why in Portuguese, when the text is not such a file: not
    // JSON, not the shape of a backup, no playlist or more than one, or an entry of another
    // playlist. Never yields part of a file.
    static PlaylistFile fromJson(const QByteArray &json);
    // Compact JSON text that fromJson reads back: the playlist and its entries
    // (Media::toBackupJson), each entry naming the playlist.
    QByteArray toJson() const;

    // `name`, or the first of "name (2)", "name (3)" ... that `taken` does not hold.
    static QString freeName(const QString &name, const QStringList &taken);

    // An extended M3U playlist (UTF-8) of `entries` whose files are at `paths` (one each, as
    // the player is to read them: relative to the playlist's own folder).
    static QByteArray m3u8(const QList<Media> &entries, const QStringList &paths);
};
