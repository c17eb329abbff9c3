#pragma once

#include "models/Media.h"
#include "models/MediaListModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ContentService;
class SQLiteDbProvider;
class QQmlEngine;
class QJSEngine;

// The user's bookmarked items ("Meus Favoritos"), in id order. A change starts a reload,
// which notifies (changed()); until it completes the list is the one read before.
class BookmarksModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The first ten bookmarks, for the dashboard; the same list object for the model's life.
    Q_PROPERTY(MediaListModel *firstBookmarks READ firstBookmarks CONSTANT)

public:
    static constexpr int firstCount = 10;

    BookmarksModel(SQLiteDbProvider &database, ContentService &service, QObject *parent = nullptr);
    static BookmarksModel *create(QQmlEngine *, QJSEngine *);

    const QList<Media> &bookmarks() const { return m_bookmarks; }
    int count() const { return int(m_bookmarks.size()); }
    MediaListModel *firstBookmarks() const { return m_first; }

    QCoro::Task<> getBookmarks();
    // Stores `media`, replacing an earlier bookmark of the same item.
    QCoro::Task<> bookmarkMedia(Media media);
    // Removes the bookmark here and, when a user is stored, asks the service to forget it in
    // the user's backup (without waiting).
    QCoro::Task<> unBookmarkMedia(Media media);
    // Looks at the list as last loaded.
    bool isMediaBookmarked(const Media &media) const;

    // For the screens: return at once; a failure is logged and reported by failed().
    Q_INVOKABLE void bookmark(const QVariant &media);
    Q_INVOKABLE void unBookmark(const QVariant &media);
    Q_INVOKABLE bool isBookmarked(const QVariant &media) const;

signals:
    void changed();
    void failed(const QString &message);

private:
    QCoro::Task<> report(QCoro::Task<> change, const char *what);

    SQLiteDbProvider &m_database;
    ContentService &m_service;
    QList<Media> m_bookmarks;
    MediaListModel *m_first;
    int m_reloads = 0; // the newest reload wins
};
