#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The deployment values given to the build. The service base address can be replaced at
// run time by --service-url (first) or the TONVELA_SERVICE_URL environment variable; the
// Google sign-in values by the environment variables of the same names as their build
// settings (TONVELA_GOOGLE_CLIENT_ID, TONVELA_SIGNIN_REDIRECT, TONVELA_GOOGLE_AUTH_URL,
// TONVELA_GOOGLE_PROFILE_URL), so that a test can send the sign-in to a local fake.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl serviceUrl READ serviceUrl CONSTANT)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QUrl storeUrl READ storeUrl CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString googleClientId READ googleClientId CONSTANT)
    Q_PROPERTY(QUrl signInRedirect READ signInRedirect CONSTANT)
    Q_PROPERTY(QUrl youtubeEmbedUrl READ youtubeEmbedUrl CONSTANT)
    Q_PROPERTY(QUrl googleAuthUrl READ googleAuthUrl CONSTANT)
    Q_PROPERTY(QUrl googleProfileUrl READ googleProfileUrl CONSTANT)

public:
    // The values compiled in, with the service address taken from the first of
    // `commandLineUrl`, `environmentUrl` and the build setting that is not empty.
    // Raises std::invalid_argument when the chosen address is not an http(s) URL.
    // (Not default-constructible, so that QML uses the registry's instance through create().)
    explicit AppSettings(const QString &commandLineUrl, const QString &environmentUrl = {},
                         QObject *parent = nullptr);
    static AppSettings *create(QQmlEngine *, QJSEngine *);

    QUrl serviceUrl() const { return m_serviceUrl; }
    QUrl termsUrl() const;
    QUrl storeUrl() const;
    QString supportEmail() const;
    // The program's version, as the build gave it.
    static QString version();
    // Empty when Google sign-in is not offered.
    QString googleClientId() const { return m_googleClientId; }
    QUrl signInRedirect() const { return m_signInRedirect; }
    // Google's authorisation endpoint and user-info (profile) endpoint.
    QUrl googleAuthUrl() const { return m_googleAuthUrl; }
    QUrl googleProfileUrl() const { return m_googleProfileUrl; }
    // Where YouTube's embed player lives; the video id is added after it.
    QUrl youtubeEmbedUrl() const;

private:
    QUrl m_serviceUrl;
    QString m_googleClientId;
    QUrl m_signInRedirect;
    QUrl m_googleAuthUrl;
    QUrl m_googleProfileUrl;
};
