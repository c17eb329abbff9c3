/*
 * Plays both ends of a browser sign-in: an authorisation page that leads back to the caller with
 * tokens in the fragment, and a profile endpoint with a scripted answer. Both handlers run on the
 * library's threads and share the script and the records with the test through one mutex. The
 * setters affect later requests, and redirectAddress() builds the same address for a test that
 * calls it directly as for the page.
 */
#include "FakeIdentityProvider.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <httplib.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray base64Url(const QByteArray &bytes)
{
    // The form JWT parts use, without padding: "{}" becomes "e30", not "e30=".
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Has the three dot-separated parts of a JWT, but the last is a fixed text, so the token can be
// decoded while its signature cannot be verified.
QByteArray unsignedToken(const QJsonObject &claims)
{
    return base64Url(R"({"alg":"RS256","kid":"test-key","typ":"JWT"})") + '.'
           + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.' + base64Url("no signature");
}

} // namespace

FakeIdentityProvider::FakeIdentityProvider()
    : m_server(std::make_unique<httplib::Server>())
    , m_signer(unsignedToken)
{
    m_server->Get("/o/oauth2/v2/auth", [this](const httplib::Request &request, httplib::Response &response) {
        const QUrl redirect(QString::fromStdString(request.get_param_value("redirect_uri")));
        const QString nonce = QString::fromStdString(request.get_param_value("nonce"));
        // Built before the lock is taken, because redirectAddress() locks the same mutex, which is
        // not recursive; the other order would deadlock.
        const QByteArray target = redirectAddress(redirect, nonce).toEncoded();
        std::lock_guard lock(m_mutex);
        // Counts each visit, also those that end on the waiting page.
        ++m_authorizationRequests;
        if (m_page == Page::Wait) {
            response.set_content("<html><body>Escolha uma conta</body></html>", "text/html");
        } else if (m_page == Page::ScriptRedirect) {
            // The page is shown first and moves on by script after 100 ms, so the browser sees a
            // loaded page rather than an HTTP redirect.
            response.set_content("<html><body>Entrando...<script>setTimeout(function () { location.href = '"
                                     + target.toStdString() + "' }, 100)</script></body></html>",
                                 "text/html");
        } else {
            response.status = 302;
            response.set_header("Location", target.toStdString());
        }
    });
    m_server->Get("/oauth2/v3/userinfo", [this](const httplib::Request &request, httplib::Response &response) {
        std::lock_guard lock(m_mutex);
        // The full target is kept, not just the path, so a test can check the query as well.
        m_profileRequests.append({QString::fromStdString(request.target),
                                  QByteArray::fromStdString(request.get_header_value("Authorization"))});
        response.status = m_profileStatus;
        response.set_content(m_profileBody.toStdString(), "application/json");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeIdentityProvider::~FakeIdentityProvider()
{
    // The server thread must be finished before the members go, as the handlers use them.
    m_server->stop();
    m_thread.join();
}

QUrl FakeIdentityProvider::authorizationUrl() const
{
    return QUrl(u"http://127.0.0.1:%1/o/oauth2/v2/auth"_s.arg(m_port));
}

QUrl FakeIdentityProvider::profileUrl() const
{
    return QUrl(u"http://127.0.0.1:%1/oauth2/v3/userinfo"_s.arg(m_port));
}

// The signer is called with the mutex held, from the server's threads as well, so it must not call
// back into this object's locking methods.
void FakeIdentityProvider::setSigner(std::function<QByteArray(const QJsonObject &)> signer)
{
    std::lock_guard lock(m_mutex);
    m_signer = std::move(signer);
}

void FakeIdentityProvider::setClaims(const QJsonObject &claims)
{
    std::lock_guard lock(m_mutex);
    m_claims = claims;
}

// An empty optional goes back to echoing the request's nonce; a value replaces it, for a token
// that does not match its request.
void FakeIdentityProvider::setNonce(const std::optional<QString> &nonce)
{
    std::lock_guard lock(m_mutex);
    m_nonce = nonce;
}

void FakeIdentityProvider::setPage(Page page)
{
    std::lock_guard lock(m_mutex);
    m_page = page;
}

void FakeIdentityProvider::setProfile(int status, const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    m_profileStatus = status;
    m_profileBody = body;
}

QUrl FakeIdentityProvider::redirectAddress(const QUrl &redirect, const QString &nonce) const
{
    std::lock_guard lock(m_mutex);
    QJsonObject claims = m_claims;
    // Overwrites a "nonce" among the set claims. The insertion is into a copy, so one request's
    // nonce does not leak into the next.
    claims.insert(u"nonce"_s, m_nonce.value_or(nonce));
    QUrlQuery fragment;
    fragment.addQueryItem(u"access_token"_s, QString::fromLatin1(accessToken));
    fragment.addQueryItem(u"token_type"_s, u"Bearer"_s);
    fragment.addQueryItem(u"id_token"_s, QString::fromLatin1(m_signer(claims)));
    QUrl address = redirect;
    // The items are already percent-encoded, and strict mode takes them as they are.
    address.setFragment(fragment.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return address;
}

QList<FakeIdentityProvider::ProfileRequest> FakeIdentityProvider::profileRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_profileRequests;
}

int FakeIdentityProvider::authorizationRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_authorizationRequests;
}
