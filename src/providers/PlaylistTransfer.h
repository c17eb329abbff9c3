#pragma once

#include "models/PlaylistFile.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DownloadsModel;
class PlaylistsModel;
class SQLiteDbProvider;

// A playlist out to a file and a file in as a new playlist, without an account.
// Export writes NAME.json (PlaylistFile) and, when some items are downloaded, NAME.m3u8
// beside it naming their files relative to it, for other players. Import reads a file of at
// most PlaylistFile::maxBytes, decodes it off this thread and stores it in one transaction
// (entries downloaded here play their files); a file that does not decode changes nothing.
// Each run ends with finished(): whether it worked and what to tell the user, in Portuguese.
class PlaylistTransfer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // For QML: the program's database, playlists and downloads.
    explicit PlaylistTransfer(QObject *parent = nullptr);
    PlaylistTransfer(SQLiteDbProvider &database, PlaylistsModel &playlists, DownloadsModel &downloads,
                     QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    // Reads a playlist file at `path`; raises FormatError saying why it cannot be imported.
    // Never reads more than PlaylistFile::maxBytes + 1 bytes. Any thread.
    static PlaylistFile readFile(const QString &path);

    // `playlist` is a Playlists record; `file` where the JSON goes (".json" is added when the
    // name has no suffix).
    Q_INVOKABLE void exportPlaylist(const QVariant &playlist, const QUrl &file);
    Q_INVOKABLE void importFile(const QUrl &file);

    QCoro::Task<bool> exportTo(Playlists playlist, QString path);
    QCoro::Task<bool> importFrom(QString path);

signals:
    void busyChanged();
    void finished(bool ok, const QString &message);

private:
    void setBusy(bool busy);

    SQLiteDbProvider &m_database;
    PlaylistsModel &m_playlists;
    DownloadsModel &m_downloads;
    bool m_busy = false;
};
