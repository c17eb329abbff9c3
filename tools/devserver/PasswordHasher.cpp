/*
 * Derives a key from password and salt with PBKDF2 and packs the round count, salt and key into
 * one string, which verify() takes apart to repeat the derivation. Since verify() uses the stored
 * count, changing iterations leaves older hashes valid.
 */
#include "PasswordHasher.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
// Must stay a multiple of 4, as hash() fills the salt in 32-bit words.
constexpr int saltBytes = 16;
// verify() refuses stored keys of any other length, so a change here invalidates existing hashes.
constexpr int keyBytes = 32;
// Atomic, so that concurrent calls lose no count.
std::atomic<int> derived = 0;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    ++derived;
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, keyBytes);
}
} // namespace

QString PasswordHasher::hash(const QString &password)
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), saltBytes / 4);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool PasswordHasher::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256"_L1)
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds <= 0)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(password, QByteArray::fromBase64(parts[2].toLatin1()), rounds);
    // Also keeps the loop below within both arrays.
    if (expected.size() != actual.size())
        return false;
    // Compare every byte, whatever the first difference, so timing tells nothing.
    char difference = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        difference |= char(actual[i] ^ expected[i]);
    return difference == 0;
}

void PasswordHasher::verifyNothing(const QString &password)
{
    // A stored form with the usual salt and key sizes; its key is of no password that matters,
    // since the answer is a refusal whatever verify() says.
    static const QString nothing = u"pbkdf2-sha256$%1$%2$%3"_s.arg(iterations)
                                       .arg(QString::fromLatin1(QByteArray(saltBytes, 's').toBase64()),
                                            QString::fromLatin1(QByteArray(keyBytes, 'k').toBase64()));
    // The form parses and has a positive count, so no early return skips the derivation; the
    // result is dropped.
    verify(password, nothing);
}

int PasswordHasher::derivations()
{
    return derived;
}
