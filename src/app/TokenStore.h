#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

// Keeps the signed-in user's token for one content service between runs: in the system
// keyring when there is one, else in a file that only the user can read. A token is kept
// only when it has the form of an HTTP bearer token; nothing here logs one.
class TokenStore
{
public:
    // `fallbackFile`: where the token goes when no keyring answers.
    TokenStore(QUrl service, QString fallbackFile);

    // The stored token; empty when there is none.
    QCoro::Task<QString> load();
    QCoro::Task<> save(QString token);
    QCoro::Task<> forget();

    // Whether `token` may go into an "Authorization: Bearer" header as it is.
    static bool isWellFormed(const QString &token);

private:
    QString m_key;
    QString m_fallbackFile;
};
