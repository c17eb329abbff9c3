#pragma once

#include "downloads/DownloadRequest.h"
#include "models/Downloads.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class DownloadPool;
class EventBus;
class Preferences;
class SQLiteDbProvider;
class QQmlEngine;
class QJSEngine;

// The downloads of this device: the finished ones stored in the database and the ones in
// progress, in display order (one row each), the user's selection, and the sort order kept
// in "downloadssortby". Starts transfers on the download pool and follows their events;
// a finished one is stored and, when it was started from a playlist, that playlist's rows
// switch to the local file. Notifies (changed()) after every change a screen shows.
class DownloadsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int sortBy READ sortBy NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString downloadFolder READ downloadFolder NOTIFY changed)

public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // the Downloads record
        IdRole,
        TitleRole,
        CategoryRole,
        DurationRole,
        MediaTypeRole,
        CoverRole,
        StatusRole, // Downloads::Status
        ProgressRole, // percent
        HttpRole,
        SelectedRole,
        FailureRole, // why the transfer stopped, "" while it has not failed
    };

    // The status of a row as QML reads it: Downloads::Status, value for value.
    enum RowStatus { Queued, Started, Paused, Resumed, Cancelled, Finished };
    Q_ENUM(RowStatus)

    static const QString sortKey; // "downloadssortby"

    // `folder` is the media folder; empty: the documents folder's "tonvela", made if missing.
    DownloadsModel(DownloadPool &pool, SQLiteDbProvider &database, Preferences &preferences, EventBus &bus,
                   QString folder = {}, QObject *parent = nullptr);
    ~DownloadsModel() override;
    static DownloadsModel *create(QQmlEngine *, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Downloads> &downloads() const { return m_downloads; }
    const QList<Downloads> &selectedItems() const { return m_selectedItems; }
    int count() const { return int(m_downloads.size()); }
    int sortBy() const { return m_sortBy; }
    int selectedCount() const { return int(m_selectedItems.size()); }
    QString downloadFolder() const { return m_downloadFolder.value_or(QString()); }
    // The requests still followed (not yet cancelled or finished).
    QList<std::shared_ptr<DownloadRequest>> downloadRequests() const;
    // The request still followed for the download from `url`, or null.
    std::shared_ptr<DownloadRequest> requestFor(const QString &url) const;
    // Why the transfer from `url` stopped, "" while it has not failed.
    QString failureFor(const QString &url) const { return m_failures.value(url); }

    // The name a download of item `id` from `streamUrl` gets in the media folder: the id
    // and the extension of the address's last "/"-separated segment, query included.
    static QString fileNameFor(qint64 id, const QString &streamUrl);
    // Orders `downloads` (read newest first) by `sortBy`; other values leave it as it is.
    static void applySortOrder(QList<Downloads> &downloads, int sortBy);

    QCoro::Task<> createFolderInAppDocDir();
    QCoro::Task<> getDownloads();
    QCoro::Task<> sortdownloads();
    QCoro::Task<> setSortBy(int value);

    QCoro::Task<> initDownloads(std::optional<Downloads> download);
    QCoro::Task<> setProgress(QString url, int percent);
    QCoro::Task<> setStatus(DownloadRequest::State state, QString url);

    void pauseDownload(const Downloads &download);
    void resumeDownload(const Downloads &download);
    QCoro::Task<> deleteItem(Downloads download);
    QCoro::Task<> deleteExistingMedia(qint64 id);
    QCoro::Task<> deleteSelectedMediaItems();

    std::optional<Downloads> isMediaInDownloads(qint64 id) const;
    std::optional<Media> isMediaDownloaded(qint64 id) const;
    bool isMediaInSelectedItems(qint64 id) const;
    void AddMediaTOItems(const Downloads &download);
    void removeMediaFromItems(const Downloads &download);
    void addAllDownloadsToselectedItems(bool value);

    // For the screens (rows as the list shows them).
    Q_INVOKABLE void start(const QVariant &record);
    Q_INVOKABLE void changeSortBy(int value) { setSortBy(value); }
    Q_INVOKABLE void pauseAt(int row);
    Q_INVOKABLE void resumeAt(int row); // also tries a failed transfer again
    Q_INVOKABLE void deleteAt(int row);
    Q_INVOKABLE void setSelectedAt(int row, bool selected);
    Q_INVOKABLE void selectAll(bool value) { addAllDownloadsToselectedItems(value); }
    Q_INVOKABLE void deleteDownloadOf(qint64 id) { deleteExistingMedia(id); }
    // Deletes the selected downloads, clears the selection and reloads the list.
    Q_INVOKABLE void deleteSelection();
    Q_INVOKABLE QVariant mediaAt(int row) const; // the record that plays the row
    // What a tap on a finished row plays: the finished downloads, in the list's order.
    Q_INVOKABLE QVariantList playQueue() const;
    Q_INVOKABLE QVariantList selectionForPlaylist() const;
    Q_INVOKABLE QVariant downloadedMedia(qint64 id) const;
    // The record of a new download of `media` in the variant given (mapCurrentDownloadMedia).
    Q_INVOKABLE QVariant downloadRecord(const QVariant &media, const QString &streamUrl, const QString &lyrics,
                                        const QString &chord, const QVariant &playlistId) const;

signals:
    void changed();

private:
    // A request and the address it was asked for, as the record holds it.
    struct Followed
    {
        QString url;
        std::shared_ptr<DownloadRequest> request;
    };

    void follow(const Followed &followed);
    QCoro::Task<> onState(QString url, const DownloadRequest *request, DownloadRequest::State state);
    void replaceRunning(qint64 id);
    QCoro::Task<> deleteSelectionAndReload();
    QCoro::Task<> reload(); // getDownloads(), keeping the rows of running transfers
    QCoro::Task<> forgetPlaylistCopies(Downloads entry);
    int rowOfUrl(const QString &url) const;
    int rowOfId(qint64 id) const;
    void dropRequest(const DownloadRequest *request);
    void rowChanged(int row);
    void selectionChanged();

    DownloadPool &m_pool;
    SQLiteDbProvider &m_database;
    Preferences &m_preferences;
    EventBus &m_bus;
    QString m_folderPath;
    QFuture<bool> m_folderMade;

    QList<Downloads> m_downloads;
    QList<Followed> m_downloadRequests;
    QList<Downloads> m_selectedItems;
    QHash<QString, QString> m_failures; // download address -> why its transfer stopped
    std::optional<QString> m_downloadFolder;
    int m_sortBy = 0;
    int m_reloads = 0; // the newest reload wins
};
