#pragma once

#include <QString>

class Store;

// The bearer tokens handed out at sign-in. A token is 256 random bits, given to the client
// once and kept here only as its SHA-256 digest, so that a copy of the database signs nobody in.
class SessionTokens
{
public:
    explicit SessionTokens(Store &store);

    // A fresh token for the account `email`.
    QString issue(const QString &email);
    // The account a token belongs to; empty for an unknown or empty token.
    QString owner(const QString &token);
    // Ends every session of the account.
    void forget(const QString &email);

private:
    static QString digest(const QString &token);

    Store &m_store;
};
