#pragma once

#include <QAbstractNetworkCache>
#include <QHash>
#include <memory>
#include <optional>

class QNetworkReply;

// The disk cache of covers and thumbnails, one folder for the whole program.
//
// Every network manager needs a cache object of its own (it owns it and calls it from its
// thread), while QNetworkDiskCache cannot share its folder with another instance. So every
// ImageDiskCache over a folder forwards to one QNetworkDiskCache, under one lock. A reply
// being received is kept in memory by the object receiving it and stored in one step when
// it is complete: the shared cache never holds an unfinished entry that another thread's
// eviction could delete or a reader could see.
//
// Entries are kept whatever the service says about revalidating them: a cover is
// downloaded once and then served from disk (ImageNetworkAccessManager).
class ImageDiskCache : public QAbstractNetworkCache
{
    Q_OBJECT

public:
    // Bytes the folder may hold before the oldest entries are evicted.
    static constexpr qint64 maximumSize = 200ll * 1024 * 1024;

    explicit ImageDiskCache(const QString &directory, QObject *parent = nullptr);
    ~ImageDiskCache() override;

    QString directory() const { return m_directory; }

    // Whole entries, for code that fetches without a network manager. Safe on any thread;
    // they read and write the disk, so not on the interface thread.
    static std::optional<QByteArray> read(const QString &directory, const QUrl &url);
    static void write(const QString &directory, const QNetworkCacheMetaData &metaData, const QByteArray &bytes);
    // What write() needs to know of a finished reply, taken on the reply's thread.
    static QNetworkCacheMetaData metaDataOf(const QNetworkReply &reply);

    QNetworkCacheMetaData metaData(const QUrl &url) override;
    void updateMetaData(const QNetworkCacheMetaData &metaData) override;
    QIODevice *data(const QUrl &url) override;
    bool remove(const QUrl &url) override;
    qint64 cacheSize() const override;
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;

public slots:
    void clear() override;

private:
    struct Shared; // the folder's QNetworkDiskCache and its lock
    static std::shared_ptr<Shared> sharedFor(const QString &directory);
    Shared &shared() const;

    QString m_directory;
    mutable std::shared_ptr<Shared> m_shared; // opened on first use, on the owner's thread
    QHash<QIODevice *, QNetworkCacheMetaData> m_receiving; // replies being received, in memory
};
