#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
}

// A stand-in for Google's sign-in on 127.0.0.1 (a free port). Its authorisation page sends
// the browser on to the "redirect_uri" it was given, with an access token and an id_token
// in the fragment (by an HTTP 302, or by a script), or shows a page and waits; the id_token
// carries the request's "nonce" unless another is set, and the claims given. Its profile
// endpoint answers as scripted and records what it was sent.
class FakeIdentityProvider
{
public:
    struct ProfileRequest
    {
        QString target; // path and query, as sent
        QByteArray authorization; // the Authorization header
    };

    enum class Page { Redirect, ScriptRedirect, Wait };

    static constexpr const char *accessToken = "ya29.fake-access-token";

    FakeIdentityProvider();
    ~FakeIdentityProvider();

    QUrl authorizationUrl() const; // BASE/o/oauth2/v2/auth
    QUrl profileUrl() const; // BASE/oauth2/v3/userinfo

    // How id_tokens are made from their claims (by default: unsigned, with a dummy signature).
    void setSigner(std::function<QByteArray(const QJsonObject &claims)> signer);
    void setClaims(const QJsonObject &claims);
    void setNonce(const std::optional<QString> &nonce);
    void setPage(Page page);
    void setProfile(int status, const QByteArray &body);

    // The fragment address the authorisation page sends the browser to.
    QUrl redirectAddress(const QUrl &redirect, const QString &nonce) const;
    QList<ProfileRequest> profileRequests() const;
    int authorizationRequests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::function<QByteArray(const QJsonObject &)> m_signer;
    QJsonObject m_claims;
    std::optional<QString> m_nonce;
    Page m_page = Page::Redirect;
    int m_profileStatus = 200;
    QByteArray m_profileBody;
    QList<ProfileRequest> m_profileRequests;
    int m_authorizationRequests = 0;
};
