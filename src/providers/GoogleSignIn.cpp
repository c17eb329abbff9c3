/*
 * Takes a web sign-in from its opening address to a call on the AuthModel. authorizationUrl() must
 * come first, because it stores the nonce that finish() takes out and hands to readRedirect().
 * When the address and the nonce both match, the signIn() coroutine fetches the profile with the
 * access token, holding busy true meanwhile, and passes the e-mail address, the name and the
 * id_token on. A failed request raises alert(), while a mismatch earlier on or an unreadable
 * profile ends the attempt without one.
 */
#include "GoogleSignIn.h"

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "providers/AuthModel.h"
#include "service/ContentService.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcGoogle, "tonvela.auth.google")

// Nothing of what passes here (tokens, the redirect address, the profile) is logged.

const QString GoogleSignIn::scope = u"https://www.googleapis.com/auth/plus.me "
                                    "https://www.googleapis.com/auth/userinfo.email "
                                    "https://www.googleapis.com/auth/userinfo.profile"_s;

namespace {

// Letters and digits from the system's cryptographic source.
QString randomText(int length)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text(length, Qt::Uninitialized);
    // The array is 63 bytes with its closing zero, so the bound is 62 and the index runs from 0 to
    // 61, which keeps the zero out of the text.
    for (QChar &c : text)
        c = QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return text;
}

// The claims of a compact JWT, unchecked; empty when it has no readable payload.
QJsonObject claimsOf(const QString &jwt)
{
    const QStringList parts = jwt.split(u'.');
    // A compact JWT is header, payload and signature joined by dots, so any other number of parts
    // cannot be one.
    if (parts.size() != 3)
        return {};
    // JWT parts use the URL-safe alphabet. Without the abort flag, invalid characters would be
    // skipped and a damaged payload could still decode to something.
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return {};
    return QJsonDocument::fromJson(*payload).object();
}

// A text field of a profile: absent gives a null text; anything else but a text fails.
std::optional<QString> optionalText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    // A key that is present with JSON null is not undefined, so it ends here as a failure and not
    // as a null text.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

GoogleSignIn::GoogleSignIn(QObject *parent)
    : GoogleSignIn(
          [] {
              const AppSettings &settings = AppRegistry::instance()->settings();
              return Settings{settings.googleClientId(), settings.googleAuthUrl(), settings.signInRedirect(),
                              settings.googleProfileUrl()};
          }(),
          parent)
{
}

GoogleSignIn::GoogleSignIn(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
{
    // The request carries the access token: it goes to the profile's own host or nowhere.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void GoogleSignIn::setAuth(AuthModel *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

void GoogleSignIn::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QUrl GoogleSignIn::authorizationUrl()
{
    // Each call replaces the nonce, so a redirect belonging to an address handed out earlier no
    // longer matches.
    m_nonce = randomText(nonceLength);
    const std::pair<QString, QString> items[] = {
        {u"client_id"_s, m_settings.clientId},
        {u"scope"_s, scope},
        {u"immediate"_s, u"false"_s},
        {u"response_type"_s, u"token id_token"_s},
        {u"redirect_uri"_s, m_settings.redirect.toString(QUrl::FullyEncoded)},
        {u"nonce"_s, m_nonce},
    };
    QStringList query;
    // Values are encoded here because they hold characters with a meaning in a query: the redirect
    // address has ":" and "/", and "token id_token" becomes "token%20id_token". StrictMode below
    // then takes the text as already encoded.
    for (const auto &[key, value] : items)
        query << key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    QUrl url = m_settings.authorizationEndpoint;
    url.setQuery(query.join(u'&'), QUrl::StrictMode);
    return url;
}

bool GoogleSignIn::isRedirect(const QUrl &url) const
{
    const QUrl &redirect = m_settings.redirect;
    // The default port is filled in on both sides, so an https address without a port equals the
    // same one with ":443".
    return url.isValid() && url.scheme() == redirect.scheme() && url.host() == redirect.host()
           && url.port(url.scheme() == "https"_L1 ? 443 : 80) == redirect.port(redirect.scheme() == "https"_L1 ? 443 : 80)
           && url.path() == redirect.path();
}

std::optional<GoogleSignIn::Tokens> GoogleSignIn::readRedirect(const QUrl &redirect, const QString &nonce)
{
    // The fragment is split while still encoded and each value is decoded afterwards, so an
    // encoded "&" or "=" inside a token is not taken for a separator.
    const QUrlQuery fragment(redirect.fragment(QUrl::FullyEncoded));
    Tokens tokens{fragment.queryItemValue(u"access_token"_s, QUrl::FullyDecoded),
                  fragment.queryItemValue(u"id_token"_s, QUrl::FullyDecoded)};
    // The nonce is empty when no authorizationUrl() call preceded or when it was already used, and
    // such a redirect must not pass.
    if (tokens.accessToken.isEmpty() || tokens.idToken.isEmpty() || nonce.isEmpty())
        return std::nullopt;
    const QJsonValue sent = claimsOf(tokens.idToken).value("nonce"_L1);
    if (!sent.isString() || sent.toString() != nonce) {
        qCWarning(lcGoogle) << "the id_token does not carry the nonce sent: sign-in dropped";
        return std::nullopt;
    }
    return tokens;
}

void GoogleSignIn::finish(const QUrl &redirect)
{
    // Taken out before the checks, so a call that stops at the next line uses it up as well, and a
    // second finish() for the same window finds it empty.
    const QString nonce = std::exchange(m_nonce, QString());
    if (m_busy || !isRedirect(redirect))
        return;
    if (const std::optional<Tokens> tokens = readRedirect(redirect, nonce))
        signIn(*tokens);
}

QCoro::Task<> GoogleSignIn::signIn(Tokens tokens)
{
    QPointer<GoogleSignIn> self(this);
    setBusy(true);

    // The token goes in the header, not the address, which servers and proxies log.
    QNetworkRequest request(m_settings.profileEndpoint);
    request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    request.setTransferTimeout(ContentService::stallTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    // Ends the request with this object (the reply is deleted only after that).
    connect(this, &QObject::destroyed, reply, &QNetworkReply::abort);

    // Cut off when late or larger than the service's own replies may be; Qt ends a stalled one.
    QByteArray body;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(ContentService::deadlineMs);
    // The announced length stops a large reply before its body arrives. A reply without that
    // header counts as 0 there, so the bytes received are checked too.
    const auto tooLarge = [&] {
        return reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > ContentService::replyLimitBytes
               || body.size() > ContentService::replyLimitBytes;
    };
    // The handlers use locals of this coroutine by reference. With the timer as their context they
    // are disconnected when it is destroyed, before the body they write to.
    connect(reply, &QNetworkReply::metaDataChanged, &deadline, [&] {
        if (tooLarge())
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, &deadline, [&] {
        body += reply->readAll();
        if (tooLarge())
            reply->abort();
    });

    co_await reply;
    reply->deleteLater();
    if (!self)
        co_return;
    // An aborted reply is already closed and has nothing more to read; otherwise this collects
    // what came after the last readyRead.
    if (reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both tests are needed: a reply cut off midway can already have status 200, and then only its
    // error tells. Status is 0 when no HTTP answer came.
    const bool answered = status == 200 && reply->error() == QNetworkReply::NoError;
    // Cleared ahead of every outcome below, so the progress dialog is told to go before alert()
    // asks for another.
    setBusy(false);
    if (!answered) {
        qCWarning(lcGoogle) << "the profile request failed:" << (status ? u"HTTP %1"_s.arg(status) : reply->errorString());
        emit alert(AuthModel::errorTitle, AuthModel::unreachableMessage);
        co_return;
    }

    const QJsonDocument document = QJsonDocument::fromJson(body);
    const std::optional<QString> email = optionalText(document.object(), "email"_L1);
    const std::optional<QString> name = optionalText(document.object(), "name"_L1);
    // A document that is not an object reads as an empty one, where both fields come out as null
    // texts and not as failures, so it needs its own test.
    if (!document.isObject() || !email || !name) {
        qCWarning(lcGoogle) << "the profile answer is not a profile";
        co_return;
    }
    // The model can be destroyed during the request; the pointer is then null and the sign-in ends
    // here.
    if (m_auth)
        m_auth->loginWithProvider(*email, *name, u"google"_s, tokens.idToken);
}
