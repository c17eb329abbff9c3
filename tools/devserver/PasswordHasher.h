#pragma once

#include <QString>

// Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, stored as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in Base64).
class PasswordHasher
{
public:
    static constexpr int iterations = 60'000;

    static QString hash(const QString &password);
    static bool verify(const QString &password, const QString &stored);
};
