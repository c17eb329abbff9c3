#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Checks the id_token of a social sign-in: an RS256 JSON Web Token signed by one of the
// identity provider's keys (a JWKS document, as the provider publishes it), issued by the
// provider for this client, not expired, naming a verified e-mail address.
class IdTokenVerifier
{
public:
    // Raises std::runtime_error when `jwks` holds no usable RSA key.
    IdTokenVerifier(const QByteArray &jwks, QString audience, QString issuer);

    // The token's e-mail address (lower case); raises std::runtime_error saying why a token
    // is not accepted.
    QString verifiedEmail(const QString &idToken) const;

private:
    // Public keys in PEM form by their "kid".
    QHash<QString, QByteArray> m_keys;
    QString m_audience;
    QString m_issuer;
};
