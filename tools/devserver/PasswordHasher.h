#pragma once

#include <QString>
#include <atomic>

// Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, stored as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in Base64).
class PasswordHasher
{
public:
    static constexpr int iterations = 60'000;

    static QString hash(const QString &password);
    static bool verify(const QString &password, const QString &stored);
    // Checks a password against a stored form of no account, doing the work verify() does: a
    // sign-in for an unknown address then takes as long as one for a known address.
    static void verifyNothing(const QString &password);

    // How many keys were derived since start (readable so tests can see the work done).
    static int derivations();
};
