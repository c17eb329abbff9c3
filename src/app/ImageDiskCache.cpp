/*
 * Forwards cache calls to the folder's one QNetworkDiskCache under its lock, and gathers incoming
 * bodies in private buffers until they are whole. For a network manager the path is prepare(),
 * which hands out a buffer, then insert(), which stores it, or remove(), which drops it. The
 * static read() and write() reach the same shared cache without an ImageDiskCache object.
 */
#include "ImageDiskCache.h"

#include <QBuffer>
#include <QMutex>
#include <QNetworkDiskCache>
#include <QNetworkReply>

struct ImageDiskCache::Shared
{
    QMutex mutex;
    QNetworkDiskCache cache;
};

namespace {

// Stores a whole entry; the caller holds the lock. Revalidation directives are left out:
// a kept cover is served as it is (Qt refuses to serve an entry that asks for them).
void store(QNetworkDiskCache &cache, QNetworkCacheMetaData metaData, const QByteArray &bytes)
{
    QNetworkCacheMetaData::RawHeaderList headers = metaData.rawHeaders();
    headers.removeIf([](const auto &header) { return header.first.compare("cache-control", Qt::CaseInsensitive) == 0; });
    metaData.setRawHeaders(headers);
    // The cache may decline an entry by returning null; the bytes are then not kept. Otherwise
    // insert() takes the device over, so it is not deleted here.
    QIODevice *device = cache.prepare(metaData);
    if (!device)
        return;
    device->write(bytes);
    cache.insert(device);
}

} // namespace

ImageDiskCache::ImageDiskCache(const QString &directory, QObject *parent)
    : QAbstractNetworkCache(parent)
    , m_directory(directory)
{
}

ImageDiskCache::~ImageDiskCache() = default;

std::shared_ptr<ImageDiskCache::Shared> ImageDiskCache::sharedFor(const QString &directory)
{
    static QMutex mutex;
    // Weak pointers let the folder's cache close with its last user; strong ones would keep it
    // open until the program ends.
    static QHash<QString, std::weak_ptr<Shared>> open; // by folder, while some user holds it
    // One lock covers lookup and creation: two threads asking at once must not each make a
    // QNetworkDiskCache for the same folder.
    QMutexLocker locker(&mutex);
    open.removeIf([](const auto &entry) { return entry.value().expired(); });
    std::shared_ptr<Shared> shared = open.value(directory).lock();
    if (!shared) {
        shared = std::make_shared<Shared>();
        shared->cache.setCacheDirectory(directory);
        shared->cache.setMaximumCacheSize(maximumSize);
        open.insert(directory, shared);
    }
    return shared;
}

ImageDiskCache::Shared &ImageDiskCache::shared() const
{
    // Kept after the first call, so later calls skip the global lock and the folder's cache lives
    // at least as long as this object.
    if (!m_shared)
        m_shared = sharedFor(m_directory);
    return *m_shared;
}

std::optional<QByteArray> ImageDiskCache::read(const QString &directory, const QUrl &url)
{
    // The order of these locals matters: destroyed in reverse, the entry goes while the lock is
    // held, and the mutex outlives its locker even if this was the folder's last user.
    const std::shared_ptr<Shared> shared = sharedFor(directory);
    QMutexLocker locker(&shared->mutex);
    const std::unique_ptr<QIODevice> entry(shared->cache.data(url));
    if (!entry)
        return std::nullopt;
    return entry->readAll();
}

void ImageDiskCache::write(const QString &directory, const QNetworkCacheMetaData &metaData, const QByteArray &bytes)
{
    const std::shared_ptr<Shared> shared = sharedFor(directory);
    QMutexLocker locker(&shared->mutex);
    store(shared->cache, metaData, bytes);
}

QNetworkCacheMetaData ImageDiskCache::metaDataOf(const QNetworkReply &reply)
{
    QNetworkCacheMetaData metaData;
    // The address that was asked for, which after a redirect differs from reply.url(); later
    // lookups use the asked-for one.
    metaData.setUrl(reply.request().url());
    metaData.setRawHeaders(reply.rawHeaderPairs());
    metaData.setAttributes({
        {QNetworkRequest::HttpStatusCodeAttribute, reply.attribute(QNetworkRequest::HttpStatusCodeAttribute)},
        {QNetworkRequest::HttpReasonPhraseAttribute, reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute)},
    });
    metaData.setSaveToDisk(true);
    return metaData;
}

QNetworkCacheMetaData ImageDiskCache::metaData(const QUrl &url)
{
    QMutexLocker locker(&shared().mutex);
    return shared().cache.metaData(url);
}

void ImageDiskCache::updateMetaData(const QNetworkCacheMetaData &metaData)
{
    QMutexLocker locker(&shared().mutex);
    shared().cache.updateMetaData(metaData);
}

QIODevice *ImageDiskCache::data(const QUrl &url)
{
    QMutexLocker locker(&shared().mutex);
    return shared().cache.data(url);
}

bool ImageDiskCache::remove(const QUrl &url)
{
    // The network manager also cancels a reply being received this way.
    for (auto it = m_receiving.begin(); it != m_receiving.end(); ++it) {
        // An unfinished body is only in m_receiving, so dropping its buffer is enough; an entry
        // already stored under the address stays.
        if (it.value().url() == url) {
            delete it.key();
            m_receiving.erase(it);
            return true;
        }
    }
    QMutexLocker locker(&shared().mutex);
    return shared().cache.remove(url);
}

qint64 ImageDiskCache::cacheSize() const
{
    QMutexLocker locker(&shared().mutex);
    return shared().cache.cacheSize();
}

QIODevice *ImageDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    if (!metaData.isValid() || !metaData.url().isValid() || !metaData.saveToDisk())
        return nullptr;
    auto *buffer = new QBuffer(this);
    buffer->open(QIODevice::WriteOnly);
    m_receiving.insert(buffer, metaData);
    return buffer;
}

void ImageDiskCache::insert(QIODevice *device)
{
    const auto it = m_receiving.constFind(device);
    if (it == m_receiving.cend())
        return;
    {
        QMutexLocker locker(&shared().mutex);
        // The cast holds because prepare() is the only place that adds keys to m_receiving, and it
        // adds QBuffers.
        store(shared().cache, it.value(), static_cast<QBuffer *>(device)->data());
    }
    m_receiving.erase(it);
    delete device;
}

void ImageDiskCache::clear()
{
    QMutexLocker locker(&shared().mutex);
    shared().cache.clear();
}
