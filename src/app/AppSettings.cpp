/*
 * Settles the deployment values once, in the constructor, and keeps those that can be replaced at
 * run time as members; the rest are built from the compiled-in text on each call. Nothing changes
 * after construction, which lets the header mark the QML properties CONSTANT.
 */
#include "AppSettings.h"

#include "AppRegistry.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// The environment variable `name` when set and not blank, else the build setting.
QString overridable(const char *name, const QString &built)
{
    // An unset variable reads as an empty string, so setting one to blanks cannot clear a build
    // value.
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? built : value;
}

} // namespace

AppSettings::AppSettings(const QString &commandLineUrl, const QString &environmentUrl, QObject *parent)
    : QObject(parent)
{
    QString chosen = QStringLiteral(TONVELA_SERVICE_URL);
    // The last filled candidate wins, so the command line must stay last: with both filled, the
    // environment's address is taken first and then overwritten.
    for (const QString &candidate : {environmentUrl, commandLineUrl})
        if (!candidate.trimmed().isEmpty())
            chosen = candidate.trimmed();
    m_serviceUrl = QUrl(chosen, QUrl::StrictMode);
    // isValid() alone is not enough: a bare word parses as a valid relative QUrl with no scheme or
    // host.
    if (!m_serviceUrl.isValid() || (m_serviceUrl.scheme() != "http"_L1 && m_serviceUrl.scheme() != "https"_L1)
        || m_serviceUrl.host().isEmpty())
        throw std::invalid_argument(u"not an http(s) address: %1"_s.arg(chosen).toStdString());

    m_googleClientId = overridable("TONVELA_GOOGLE_CLIENT_ID", QStringLiteral(TONVELA_GOOGLE_CLIENT_ID));
    m_signInRedirect = QUrl(overridable("TONVELA_SIGNIN_REDIRECT", QStringLiteral(TONVELA_SIGNIN_REDIRECT)));
    m_googleAuthUrl = QUrl(overridable("TONVELA_GOOGLE_AUTH_URL", QStringLiteral(TONVELA_GOOGLE_AUTH_URL)));
    m_googleProfileUrl = QUrl(overridable("TONVELA_GOOGLE_PROFILE_URL", QStringLiteral(TONVELA_GOOGLE_PROFILE_URL)));
}

AppSettings *AppSettings::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::settings);
}

QUrl AppSettings::termsUrl() const { return QUrl(QStringLiteral(TONVELA_TERMS_URL)); }
QUrl AppSettings::storeUrl() const { return QUrl(QStringLiteral(TONVELA_STORE_URL)); }
QString AppSettings::supportEmail() const { return QStringLiteral(TONVELA_SUPPORT_EMAIL); }
QString AppSettings::version() { return QStringLiteral(TONVELA_VERSION); }
QUrl AppSettings::youtubeEmbedUrl() const { return QUrl(QStringLiteral(TONVELA_YOUTUBE_EMBED_URL)); }
