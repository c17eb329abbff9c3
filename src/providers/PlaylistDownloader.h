#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/Media.h"

class DownloadsModel;
class MediaListModel;

// "Baixar tudo" on a playlist's screen: every item of the playlist that still streams joins
// the downloads (DownloadsModel, five at a time), started from this playlist so that its rows
// switch to the local files as each finishes. Follows them for the screen: items done of
// total, bytes, the ones that failed (tried again with retry()), and allDone() once every one
// is local. Items that can only be streamed (see isDownloadable()) are counted apart and
// left as they are.
class PlaylistDownloader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int streamOnly READ streamOnly NOTIFY changed)
    Q_PROPERTY(qint64 bytesReceived READ bytesReceived NOTIFY changed)
    Q_PROPERTY(qint64 bytesTotal READ bytesTotal NOTIFY changed)
    // Each failed item: {"url", "title", "message"}.
    Q_PROPERTY(QVariantList failures READ failures NOTIFY changed)

public:
    // For QML: the program's downloads.
    explicit PlaylistDownloader(QObject *parent = nullptr);
    explicit PlaylistDownloader(DownloadsModel &downloads, QObject *parent = nullptr);

    bool active() const { return !m_items.isEmpty() || m_streamOnly > 0; }
    // Some download is still on its way (neither done nor failed).
    bool running() const;
    int total() const { return int(m_items.size()); }
    int done() const;
    int streamOnly() const { return m_streamOnly; }
    qint64 bytesReceived() const;
    qint64 bytesTotal() const;
    QVariantList failures() const;

    // Whether `media` can be kept as a file: any audio item, as from the player, and a video
    // the service lets go that is a plain file (not YouTube, HLS or DASH).
    static bool isDownloadable(const Media &media);

    // Starts the downloads of the items of `items` that still stream, for playlist
    // `playlistId`, and follows them with the ones already local. Ignored while running.
    Q_INVOKABLE void downloadAll(MediaListModel *items, qint64 playlistId);
    // Tries the failed download from `url` again.
    Q_INVOKABLE void retry(const QString &url);

signals:
    void changed();
    void allDone();

private:
    enum class State { Waiting, Done, Failed };
    struct Item
    {
        Media media;
        QString url;
        State state = State::Waiting;
        bool seen = false; // its row was in the downloads once
        QString message;
        qint64 received = 0;
        qint64 size = 0;
    };

    void start(const Item &item);
    void update();

    DownloadsModel &m_downloads;
    qint64 m_playlistId = 0;
    QList<Item> m_items;
    int m_streamOnly = 0;
    bool m_announced = false;
};
