/*
 * Holds the theme and the signed-in user in memory and carries their changes to the preferences,
 * the user database, the content service and the token store. The constructor starts two
 * independent reads, which may finish in either order; each ends in changed(). Coroutines that
 * touch members after a wait check a QPointer first, because the object may be gone by then.
 * Account deletion asks the service first and then goes through the same steps as signing out.
 */
#include "AppStateNotifier.h"

#include "app/AppRegistry.h"
#include "app/Preferences.h"
#include "app/TokenStore.h"
#include "database/SQLiteDbProvider.h"
#include "service/ContentService.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcAppState, "tonvela.appstate")

namespace {
const auto themePreference = u"theme_preference"_s;
// The stored preference is a position in this list (0 white, 1 dark), so reordering it would
// change the theme of existing users.
const QList<AppTheme::Theme> themes = {AppTheme::White, AppTheme::Dark};
} // namespace

AppStateNotifier::AppStateNotifier(Preferences &preferences, SQLiteDbProvider &database, ContentService &service,
                                   TokenStore *tokens, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_database(database)
    , m_service(service)
    , m_tokens(tokens)
{
    // QCoro tasks start eagerly and go on when the returned task is dropped, so both reads
    // continue after the constructor returns.
    _loadAppSettings();
    getUserData();
}

AppStateNotifier *AppStateNotifier::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::appStateNotifier);
}

AppTheme::Theme AppStateNotifier::themeData()
{
    // White is also entry 0 of the list, so this answer agrees with the initial index while the
    // stored theme is still being read.
    if (!m_themeData)
        m_themeData = AppTheme::White;
    return *m_themeData;
}

QCoro::Task<> AppStateNotifier::_loadAppSettings()
{
    QPointer<AppStateNotifier> self(this);
    std::optional<qint64> stored;
    bool readFailed = false;
    try {
        stored = co_await m_preferences.getInt(themePreference);
    } catch (const std::exception &error) {
        readFailed = true;
        qCWarning(lcAppState) << "reading the theme failed:" << error.what();
    }
    if (!self)
        co_return;
    // A failed read keeps the index as it is, a missing value gives 0. A stored 1 selects dark; a
    // stored 5 passes here and becomes 0 below.
    if (!readFailed)
        m_themeIndex = stored ? int(*stored) : 0;
    // An index outside the theme list (a hand-edited file) falls back to the light theme.
    if (m_themeIndex < 0 || m_themeIndex >= themes.size())
        m_themeIndex = 0;
    m_themeData = themes.at(m_themeIndex);
    m_isLoading = false;
    emit changed();
}

QCoro::Task<> AppStateNotifier::getUserData()
{
    QPointer<AppStateNotifier> self(this);
    std::optional<Userdata> stored;
    try {
        stored = co_await m_database.getUserData();
    } catch (const std::exception &error) {
        qCWarning(lcAppState) << "reading the stored user failed:" << error.what();
    }
    if (!self)
        co_return;
    if (stored && m_tokens) {
        // Stays empty when loading fails: the user is still restored, only without a token.
        QString token;
        try {
            token = co_await m_tokens->load();
        } catch (const std::exception &error) {
            qCWarning(lcAppState) << "reading the sign-in token failed:" << error.what();
        }
        if (!self)
            co_return;
        // A sign-in made meanwhile has its own token.
        if (!m_service.hasAuthToken())
            m_service.setAuthToken(token);
    }
    m_userdata = stored;
    emit changed();
}

QCoro::Task<> AppStateNotifier::setTheme(AppTheme::Theme theme)
{
    QPointer<AppStateNotifier> self(this);
    m_themeData = theme;
    // The index changes with the theme, so that listeners keyed on it re-theme at once too.
    m_themeIndex = int(themes.indexOf(theme));
    emit changed();
    co_await m_preferences.setInt(themePreference, m_themeIndex);
}

QCoro::Task<> AppStateNotifier::setUserData(Userdata user, QString token)
{
    QPointer<AppStateNotifier> self(this);
    SQLiteDbProvider &database = m_database; // outlives this object; `this` may not survive the waits
    TokenStore *tokens = m_tokens;
    // The old user goes first, so that the new one replaces it. An exception from either call
    // leaves before the service's token or any member has changed.
    co_await database.deleteUserData();
    co_await database.insertUser(user);
    if (!self)
        co_return;
    // A malformed token counts as none: the service gets an empty one, and the token store forgets
    // its token below instead of saving this one.
    if (!TokenStore::isWellFormed(token))
        token.clear();
    // Set before changed(), so that a listener sending a request at once already uses the new
    // token.
    m_service.setAuthToken(token);
    m_userdata = user;
    emit changed();
    // (two statements: g++ 12 mishandles a task chosen by ?: inside co_await)
    if (tokens && token.isEmpty())
        co_await tokens->forget();
    else if (tokens)
        co_await tokens->save(token);
}

QCoro::Task<> AppStateNotifier::unsetUserData()
{
    QPointer<AppStateNotifier> self(this);
    // Copied before the wait, so that the stored token is forgotten even when this object is gone
    // by then.
    TokenStore *tokens = m_tokens;
    // The service hears nothing more from this user from now on.
    m_service.setAuthToken({});
    co_await m_database.deleteUserData();
    if (self) {
        m_userdata.reset();
        emit changed();
    }
    if (tokens)
        co_await tokens->forget();
}

QCoro::Task<> AppStateNotifier::setUserSeenOnboardingPage()
{
    co_await m_preferences.setBool(u"user_seen_onboarding_page"_s, true);
}

QCoro::Task<bool> AppStateNotifier::DeleteAccountServer(QString *failure)
{
    // The address is taken now, before anything else can change the current user.
    QJsonObject request;
    request.insert(u"email"_s, m_userdata ? m_userdata->email : QString());
    const QString endpoint = u"deleteaccount"_s;
    try {
        const QByteArray body = co_await m_service.send(endpoint, request);
        qCInfo(lcAppState).noquote() << "deleteaccount answered:" << QString::fromUtf8(body.left(300));
        // Stays empty when the body is not JSON, so the check below then runs on an object without
        // fields.
        QJsonObject answer;
        try {
            answer = ContentService::parseObject(body);
        } catch (const std::exception &) {
            // a body that is not JSON says nothing against the status
        }
        // An exception from here ends in the outer catch, like one from send(), and becomes false
        // with its message in `failure`.
        ContentService::errorTest(answer);
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcAppState) << "deleteaccount failed:" << error.what();
        if (failure)
            *failure = QString::fromUtf8(error.what());
    }
    co_return false;
}

QCoro::Task<> AppStateNotifier::deleteAccount()
{
    QPointer<AppStateNotifier> self(this);
    QString failure;
    // `failure` lives in this coroutine's frame, which lasts until the awaited call has ended, so
    // its address stays valid.
    const bool deleted = co_await DeleteAccountServer(&failure);
    if (!self)
        co_return;
    if (deleted) {
        // The account is already gone at the service, so a local failure is only logged and
        // accountDeletionFinished() still reports true.
        try {
            co_await unsetUserData();
        } catch (const std::exception &error) {
            qCWarning(lcAppState) << "signing out after deleting the account failed:" << error.what();
        }
    }
    if (self)
        emit self->accountDeletionFinished(deleted, failure);
}

QVariant AppStateNotifier::userdataValue() const
{
    // With nobody signed in the QVariant is invalid, which QML sees as undefined.
    return m_userdata ? QVariant::fromValue(*m_userdata) : QVariant();
}
