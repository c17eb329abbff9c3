/*
 * issue() stores a digest of each new token, and owner() hashes what it is given and looks that
 * digest up, so the token itself is never written to the database.
 */
#include "SessionTokens.h"

#include "Store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

SessionTokens::SessionTokens(Store &store)
    : m_store(store)
{
}

// Without a salt equal tokens give equal digests, which lets owner() find the row by key.
QString SessionTokens::digest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SessionTokens::issue(const QString &email)
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    // 32 bytes become 43 characters, usable in URLs and headers without escaping.
    const QString token = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_store.exec(u"INSERT INTO sessions (token_hash, email, created) VALUES (?, ?, ?)"_s,
                 {digest(token), email, QDateTime::currentSecsSinceEpoch()});
    return token;
}

QString SessionTokens::owner(const QString &token)
{
    if (token.isEmpty())
        return {};
    return m_store.value(u"SELECT email FROM sessions WHERE token_hash = ?"_s, {digest(token)}).toString();
}

void SessionTokens::forget(const QString &email)
{
    m_store.exec(u"DELETE FROM sessions WHERE email = ?"_s, {email});
}
