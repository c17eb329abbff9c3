#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AuthModel;
class QNetworkAccessManager;

// Signing in with a Google account (OAuth 2.0 implicit flow), all but the web page itself.
// The screen opens a web sign-in window on authorizationUrl(), which carries a fresh nonce,
// and hands the address over with finish() when the page reaches the redirect address
// (isRedirect()). finish() reads the access token and the id_token from that address's
// fragment, checks that the id_token carries the nonce sent, asks Google's profile endpoint
// for the e-mail address and name, and signs in through the screen's AuthModel with type
// "google" and the id_token. A window closed early, an address without both tokens or with
// another nonce, end it silently. busy is true during the profile request (the screen shows
// its progress dialog); alert() asks for a message dialog.
class GoogleSignIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthModel *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    struct Settings
    {
        QString clientId;
        QUrl authorizationEndpoint;
        QUrl redirect;
        QUrl profileEndpoint;
    };

    struct Tokens
    {
        QString accessToken;
        QString idToken;
    };

    static constexpr int nonceLength = 32;
    static const QString scope;

    // For QML: the program's settings.
    explicit GoogleSignIn(QObject *parent = nullptr);
    explicit GoogleSignIn(Settings settings, QObject *parent = nullptr);

    AuthModel *auth() const { return m_auth; }
    void setAuth(AuthModel *auth);
    // Whether a client id is configured.
    bool available() const { return !m_settings.clientId.isEmpty(); }
    bool busy() const { return m_busy; }

    // The address the sign-in window opens, with a new nonce (the one finish() expects).
    Q_INVOKABLE QUrl authorizationUrl();
    // Whether `url` is the redirect address (the same scheme, host, port and path).
    Q_INVOKABLE bool isRedirect(const QUrl &url) const;
    // The window reached `redirect`: on with the sign-in, or an end without a word.
    Q_INVOKABLE void finish(const QUrl &redirect);

    // The tokens in the fragment of `redirect`, when it holds both and the id_token's
    // "nonce" claim is `nonce` (the id_token's signature is the service's to check).
    static std::optional<Tokens> readRedirect(const QUrl &redirect, const QString &nonce);

signals:
    void authChanged();
    void busyChanged();
    void alert(const QString &title, const QString &message);

private:
    QCoro::Task<> signIn(Tokens tokens);
    void setBusy(bool busy);

    Settings m_settings;
    QPointer<AuthModel> m_auth;
    QString m_nonce; // of the sign-in under way; used once
    QNetworkAccessManager *m_network;
    bool m_busy = false;
};
