#pragma once

#include "app/AppTheme.h"
#include "models/Userdata.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ContentService;
class Preferences;
class SQLiteDbProvider;
class TokenStore;
class QQmlEngine;
class QJSEngine;

// The current theme and the signed-in user. Notifies (changed()) after each change. The
// user's token, when the service gave one, goes to the content service for every request
// and is kept in `tokens` (when given) for the next run.
class AppStateNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariant userdata READ userdataValue NOTIFY changed)
    Q_PROPERTY(AppTheme::Theme themeData READ themeData NOTIFY changed)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    // Starts reading the stored theme and the stored user, without waiting for either.
    AppStateNotifier(Preferences &preferences, SQLiteDbProvider &database, ContentService &service,
                     TokenStore *tokens = nullptr, QObject *parent = nullptr);
    static AppStateNotifier *create(QQmlEngine *, QJSEngine *);

    const std::optional<Userdata> &userdata() const { return m_userdata; }
    AppTheme::Theme themeData();
    int themeIndex() const { return m_themeIndex; }
    bool isLoading() const { return m_isLoading; }

    QCoro::Task<> getUserData();
    // Re-themes at once, then stores the choice.
    QCoro::Task<> setTheme(AppTheme::Theme theme);
    // Replaces the stored user, then makes it current, signed in with `token` (empty: the
    // service gave none). Database failures reach the caller and leave the current user as
    // it was.
    QCoro::Task<> setUserData(Userdata user, QString token = {});
    QCoro::Task<> unsetUserData();
    QCoro::Task<> setUserSeenOnboardingPage();
    // From QML: re-themes at once and stores the choice in the background.
    Q_INVOKABLE void selectTheme(AppTheme::Theme theme) { setTheme(theme); }
    // From QML: stores that the onboarding was seen, without waiting for the store.
    Q_INVOKABLE void markOnboardingSeen() { setUserSeenOnboardingPage(); }
    // From QML: forgets the signed-in user; local lists, downloads and bookmarks stay.
    Q_INVOKABLE void signOut() { unsetUserData(); }
    // Asks the service to delete the signed-in user's account: true when it did; a failure is
    // logged and described in `failure` (when given).
    QCoro::Task<bool> DeleteAccountServer(QString *failure = nullptr);
    // Deletes the account at the service and then, only when it was deleted, signs out here.
    // Ends with accountDeletionFinished().
    QCoro::Task<> deleteAccount();
    // From QML: deleteAccount() without waiting.
    Q_INVOKABLE void startAccountDeletion() { deleteAccount(); }

signals:
    void changed();
    // `deleted`: the service deleted the account and nobody is signed in any more; otherwise
    // `failure` says why and the user stays signed in.
    void accountDeletionFinished(bool deleted, const QString &failure);

private:
    QCoro::Task<> _loadAppSettings();
    QVariant userdataValue() const;

    Preferences &m_preferences;
    SQLiteDbProvider &m_database;
    ContentService &m_service;
    TokenStore *m_tokens;
    std::optional<Userdata> m_userdata;
    std::optional<AppTheme::Theme> m_themeData;
    int m_themeIndex = 0;
    bool m_isLoading = true;
};
