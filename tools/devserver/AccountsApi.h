#pragma once

#include <QJsonObject>
#include <QString>

class ApiRequest;
class DevServer;
class Store;

// Accounts: registration, e-mail and social sign-in, password reset, account deletion.
// Refusals the user should read ("status": "error" with a "message") come with HTTP 200,
// as the program shows the message only then.
class AccountsApi
{
public:
    static constexpr int minimumPasswordLength = 6;

    explicit AccountsApi(Store &store);
    void install(DevServer &server);

    // E-mail addresses are compared without case and surrounding spaces.
    static QString normalEmail(const QString &email);
    // The registered user named by the request's "email"; HttpError 403 when there is none.
    static QString signedInUser(Store &store, const ApiRequest &request);

private:
    QJsonObject login(const ApiRequest &request) const;
    QJsonObject registerUser(const ApiRequest &request) const;
    QJsonObject resetPassword(const ApiRequest &request) const;
    QJsonObject deleteAccount(const ApiRequest &request) const;

    Store &m_store;
};
