#pragma once

#include "service/OrderedJsonObject.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ContentService;
class PlaylistsModel;
class SQLiteDbProvider;

// Backup of the local playlists to the content service and their restore from it, for the
// screens that offer both. Each screen has its own. busy is true while a run is under way
// (the screen shows its progress dialog, which keeps the user from starting another); a run
// ends with alert(): "Sucesso" and what was done, or "Error" and why it failed.
class BackupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QStringList backupKinds READ backupKinds CONSTANT)

public:
    static const QString successTitle;
    static const QString errorTitle;
    static const QString backedUpMessage;
    static const QString restoredMessage;

    // For QML: the program's content service, database and playlists.
    explicit BackupModel(QObject *parent = nullptr);
    BackupModel(ContentService &service, SQLiteDbProvider &database, PlaylistsModel &playlists,
                QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    // The kinds of local list a run goes through, in order.
    QStringList backupKinds() const { return {QStringLiteral("playlist")}; }

    // Start a run unless one is under way. Call only while a user is signed in.
    Q_INVOKABLE void backupfiles();
    Q_INVOKABLE void restorefiles();

    // The runs themselves; each ends with alert().
    QCoro::Task<> backup();
    QCoro::Task<> restore();

    // Sends one backup request: "success", or a description of the failure.
    QCoro::Task<QString> processitem(OrderedJsonObject request);
    // Sends one restore request: {"status": "success", "data": the answer body} or
    // {"status": "error", "message": a description of the failure}.
    QCoro::Task<QVariantMap> fetchitems(OrderedJsonObject request);
    // Merges the answer of a restore of kind `kind` into the local lists (decoded on a worker,
    // written in one transaction) and reloads the playlists; throws with what to tell the
    // user, having changed nothing.
    QCoro::Task<> merge(QString kind, QByteArray body);

signals:
    void busyChanged();
    void alert(const QString &title, const QString &message);

private:
    // The request of kind `kind` for the user `email`.
    QCoro::Task<OrderedJsonObject> backupRequest(QString email, QString kind);
    // The stored user's e-mail; throws with what to tell the user when there is none.
    QCoro::Task<QString> storedEmail();
    void setBusy(bool busy);

    ContentService &m_service;
    SQLiteDbProvider &m_database;
    PlaylistsModel &m_playlists;
    bool m_busy = false;
};
