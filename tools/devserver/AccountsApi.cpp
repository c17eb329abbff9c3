/*
 * Handles account sign-in, registration, password reset and deletion over the store, as JSON
 * answers to HTTP posts. A handler reads its fields from the request, brings the address to one
 * normal form and looks it up in the users table, which is keyed by that form. Refusals meant for
 * the user are returned as ordinary answers, while a bad session or a vanished account is thrown
 * as HttpError. Password and social logins both end in signedIn, which issues the token; deletion
 * begins with signedInUser, which turns such a token back into an address.
 */
#include "AccountsApi.h"

#include "ApiRequest.h"
#include "DevServer.h"
#include "HttpError.h"
#include "PasswordHasher.h"
#include "SessionTokens.h"
#include "Store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject refused(const QString &message)
{
    return QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, message}};
}

QJsonObject accepted(const QString &message)
{
    return QJsonObject{{u"status"_s, u"ok"_s}, {u"message"_s, message}};
}

bool plausibleEmail(const QString &email)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(email).hasMatch();
}

} // namespace

AccountsApi::AccountsApi(Store &store)
    : m_store(store)
{
}

void AccountsApi::install(DevServer &server)
{
    // The handlers capture this object by pointer, so it must outlive their use by the server.
    server.post(u"loginUser"_s, [this](const ApiRequest &r) { return login(r); });
    server.post(u"registerUser"_s, [this](const ApiRequest &r) { return registerUser(r); });
    server.post(u"resetPassword"_s, [this](const ApiRequest &r) { return resetPassword(r); });
    server.post(u"deleteaccount"_s, [this](const ApiRequest &r) { return deleteAccount(r); });
}

QString AccountsApi::normalEmail(const QString &email)
{
    return email.trimmed().toLower();
}

QString AccountsApi::signedInUser(Store &store, const ApiRequest &request)
{
    const QString email = SessionTokens(store).owner(request.bearer());
    if (email.isEmpty())
        throw HttpError(401, u"sign in first"_s);
    const QJsonValue named = request.data().value("email"_L1);
    if (named.isString() && named.toString().trimmed() != "null"_L1 && normalEmail(named.toString()) != email)
        throw HttpError(403, u"the request names another user"_s);
    return email;
}

QJsonObject AccountsApi::signedIn(const QString &email, const QString &name) const
{
    QJsonObject answer = accepted(u"Bem-vindo(a)!"_s);
    answer.insert("user"_L1, QJsonObject{{u"email"_s, email}, {u"name"_s, name}});
    // Expects an address that is already normalised: signedInUser later compares the token's owner
    // with a normalised one.
    answer.insert("token"_L1, SessionTokens(m_store).issue(email));
    return answer;
}

QString AccountsApi::acceptedSocialEmail(const ApiRequest &request, const QString &email) const
{
    // Trust is checked first, so a verifier that is also set is not consulted. With neither trust
    // nor a verifier, every social sign-in is refused.
    if (m_trustSocial)
        return email;
    if (!m_verifier)
        return {};
    try {
        const QString verified = m_verifier->verifiedEmail(request.optionalText("id_token"));
        // An exact comparison; login passes the address in already trimmed and in lower case.
        if (verified == email)
            return email;
        std::fprintf(stderr, "social sign-in refused: the id_token names another address\n");
    } catch (const std::runtime_error &error) {
        // The reason goes to the log alone; the caller just sees an empty result, the same as for
        // a mismatched address.
        std::fprintf(stderr, "social sign-in refused: id_token %s\n", error.what());
    }
    return {};
}

QJsonObject AccountsApi::login(const ApiRequest &request) const
{
    const QString email = normalEmail(request.text("email"));
    const QString type = request.optionalText("type");
    // With no matching row, value(0) yields an empty map, which both branches below read as "no
    // account".
    const QVariantMap user = m_store.select(u"SELECT * FROM users WHERE email = ?"_s, {email}).value(0);

    if (!type.isEmpty()) {
        // Social sign-in: the provider vouches for the address in the id_token it signed;
        // the account is made on first use.
        if (!plausibleEmail(email))
            return refused(u"Endereço de e-mail inválido."_s);
        if (acceptedSocialEmail(request, email).isEmpty())
            return refused(u"Não foi possível confirmar o seu login social."_s);
        QString name = request.optionalText("name");
        if (user.isEmpty()) {
            if (name.isEmpty())
                name = email.section(u'@', 0, 0);
            // The NULL hash marks an account without a password, so a later password login ends in
            // the stored.isEmpty() refusal.
            m_store.exec(u"INSERT INTO users (email, name, password_hash, provider, created) VALUES (?, ?, NULL, ?, ?)"_s,
                         {email, name, type, QDateTime::currentSecsSinceEpoch()});
        } else {
            // An existing account keeps its stored name; the one in the request is ignored.
            name = user[u"name"_s].toString();
        }
        return signedIn(email, name);
    }

    // Read after the social branch, because text() throws when the field is missing and social
    // requests need not send a password.
    const QString password = request.text("password");
    const QString stored = user.value(u"password_hash"_s).toString();
    if (stored.isEmpty()) {
        // No account, or one without a password: the same work as a wrong password, so that
        // the time taken does not tell which addresses have accounts.
        PasswordHasher::verifyNothing(password);
        return refused(u"E-mail ou senha incorretos."_s);
    }
    if (!PasswordHasher::verify(password, stored))
        return refused(u"E-mail ou senha incorretos."_s);
    return signedIn(email, user[u"name"_s].toString());
}

QJsonObject AccountsApi::registerUser(const ApiRequest &request) const
{
    const QString email = normalEmail(request.text("email"));
    const QString name = request.text("name").trimmed();
    const QString password = request.text("password");
    if (name.isEmpty())
        return refused(u"Informe o seu nome."_s);
    if (!plausibleEmail(email))
        return refused(u"Endereço de e-mail inválido."_s);
    if (password.size() < minimumPasswordLength)
        return refused(u"A senha precisa ter pelo menos %1 caracteres."_s.arg(minimumPasswordLength));

    // Hashed before the transaction opens, so that the transaction spans just the lookup and the
    // insert.
    const QString hash = PasswordHasher::hash(password);
    // Lookup and insert share one transaction, so the address cannot be taken between them. False
    // means it already has an account and nothing was written.
    const bool created = m_store.transaction([&] {
        if (m_store.value(u"SELECT 1 FROM users WHERE email = ?"_s, {email}).isValid())
            return false;
        m_store.exec(u"INSERT INTO users (email, name, password_hash, provider, created) VALUES (?, ?, ?, 'email', ?)"_s,
                     {email, name, hash, QDateTime::currentSecsSinceEpoch()});
        return true;
    });
    if (!created)
        return refused(u"Já existe uma conta com este e-mail."_s);
    QJsonObject answer = accepted(u"Conta criada com sucesso! Agora entre com o seu e-mail e senha."_s);
    answer.insert("token"_L1, SessionTokens(m_store).issue(email));
    return answer;
}

QJsonObject AccountsApi::resetPassword(const ApiRequest &request) const
{
    const QString email = normalEmail(request.text("email"));
    if (!m_store.value(u"SELECT 1 FROM users WHERE email = ?"_s, {email}).isValid())
        return refused(u"Não encontramos uma conta com este e-mail."_s);
    // A demo service sends no mail; the request is acknowledged all the same.
    return accepted(u"Pedido recebido. Enviaremos as instruções para %1. "
                    "(Serviço de demonstração: nenhum e-mail é enviado de fato.)"_s.arg(email));
}

QJsonObject AccountsApi::deleteAccount(const ApiRequest &request) const
{
    // Throws 401 or 403 before anything is deleted; the address used below comes from the token.
    const QString email = signedInUser(m_store, request);
    const bool deleted = m_store.transaction([&] {
        // No deleted row means the account is already gone, so the other tables are left alone and
        // the 404 below follows.
        if (m_store.exec(u"DELETE FROM users WHERE email = ?"_s, {email}) == 0)
            return false;
        m_store.exec(u"DELETE FROM likes WHERE email = ?"_s, {email});
        m_store.exec(u"DELETE FROM backups WHERE email = ?"_s, {email});
        // Must run before the comments are deleted: the subselect finds other people's replies
        // through this user's comments, and those replies would otherwise stay behind without a
        // parent.
        m_store.exec(u"DELETE FROM replies WHERE email = ? OR comment_id IN (SELECT id FROM comments WHERE email = ?)"_s,
                     {email, email});
        m_store.exec(u"DELETE FROM comments WHERE email = ?"_s, {email});
        // Forgets the user's sessions along with the data, so old tokens stop naming a deleted
        // account.
        SessionTokens(m_store).forget(email);
        return true;
    });
    if (!deleted)
        throw HttpError(404, u"no account for this e-mail"_s);
    return accepted(u"Conta excluída."_s);
}
