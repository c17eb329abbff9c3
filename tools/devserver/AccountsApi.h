#pragma once

#include "IdTokenVerifier.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class ApiRequest;
class DevServer;
class Store;

// Accounts: registration, e-mail and social sign-in, password reset, account deletion.
// Refusals the user should read ("status": "error" with a "message") come with HTTP 200,
// as the program shows the message only then. Every sign-in and registration answers with a
// "token"; the actions on an account's data take their user from that token, sent as
// "Authorization: Bearer TOKEN", never from the e-mail the request names.
class AccountsApi
{
public:
    static constexpr int minimumPasswordLength = 6;

    explicit AccountsApi(Store &store);
    void install(DevServer &server);

    // Social sign-ins are accepted only with an id_token this verifier accepts...
    void setIdTokenVerifier(IdTokenVerifier verifier) { m_verifier = std::move(verifier); }
    // ...or, for demos, on the word of the request alone.
    void trustSocialSignIn(bool trust) { m_trustSocial = trust; }

    // E-mail addresses are compared without case and surrounding spaces.
    static QString normalEmail(const QString &email);
    // The user whose token the request carries: HttpError 401 without a valid token, 403
    // when the request's "email" names someone else.
    static QString signedInUser(Store &store, const ApiRequest &request);

private:
    QJsonObject login(const ApiRequest &request) const;
    QJsonObject registerUser(const ApiRequest &request) const;
    QJsonObject resetPassword(const ApiRequest &request) const;
    QJsonObject deleteAccount(const ApiRequest &request) const;

    // The e-mail a social sign-in may use; empty when it is not accepted.
    QString acceptedSocialEmail(const ApiRequest &request, const QString &email) const;
    QJsonObject signedIn(const QString &email, const QString &name) const;

    Store &m_store;
    std::optional<IdTokenVerifier> m_verifier;
    bool m_trustSocial = false;
};
