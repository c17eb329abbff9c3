/*
 * Checks the account forms, turns them into JSON requests and reports the outcome through signals.
 * A form that fails a check ends in one alert() and sends nothing; otherwise control goes to
 * sendLogin() or sendForMessage(), which differ in how they read the answer. Both go through
 * send(), which switches busy and reports a failed request itself, so its callers stay quiet when
 * they get no body. The coroutines are started without waiting, so the screen can destroy this
 * object while one is suspended: after a co_await, the QPointer has to be checked before a member
 * is touched.
 */
#include "AuthModel.h"

#include "app/AppRegistry.h"
#include "models/Userdata.h"
#include "providers/AppStateNotifier.h"
#include "service/ContentService.h"
#include "utils/EmailAddress.h"

#include <QLoggingCategory>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcAuth, "tonvela.auth")

const QString AuthModel::errorTitle = u"Error"_s;
const QString AuthModel::successTitle = u"Sucesso"_s;
const QString AuthModel::emptyFieldsMessage = u"Você precisa preencher todos os campos"_s;
const QString AuthModel::invalidEmailMessage = u"Você precisa inserir um endereço de e-mail válido"_s;
const QString AuthModel::passwordsDifferMessage = u"As senhas não coincidem"_s;
const QString AuthModel::unreachableMessage =
    u"Não foi possível falar com o serviço. Verifique a sua conexão e tente de novo."_s;

namespace {

// Stores the new user without keeping the screen waiting; a failure is only logged.
QCoro::Task<> storeUser(AppStateNotifier &state, Userdata user, QString token)
{
    // Nobody awaits this task, so an exception has to be caught here to be noticed. The user and
    // token are taken by value because they must outlive the caller's frame.
    try {
        co_await state.setUserData(std::move(user), std::move(token));
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "the signed-in user could not be stored:" << error.what();
    }
}

} // namespace

AuthModel::AuthModel(QObject *parent)
    : AuthModel(AppRegistry::instance()->contentService(), AppRegistry::instance()->appStateNotifier(), parent)
{
}

AuthModel::AuthModel(ContentService &service, AppStateNotifier &state, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_state(state)
{
}

void AuthModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AuthModel::submitLogin(const QString &email, const QString &password)
{
    const QString address = email.trimmed();
    // The test runs on the trimmed address: an entry of three spaces becomes empty and gets the
    // message about missing fields, not the one about an invalid address.
    if (address.isEmpty() || password.isEmpty())
        emit alert(errorTitle, emptyFieldsMessage);
    else if (!EmailAddress::isValid(address))
        emit alert(errorTitle, invalidEmailMessage);
    else
        loginUser(address, password, {}, {});
}

void AuthModel::loginUser(const QString &email, const QString &password, const QString &name, const QString &type)
{
    QJsonObject request{{u"email"_s, email}, {u"password"_s, password}};
    // Without a type the name is dropped too, so a plain sign-in carries just the e-mail and
    // password.
    if (!type.isEmpty()) {
        request.insert(u"name"_s, name);
        request.insert(u"type"_s, type);
    }
    sendLogin(request);
}

void AuthModel::loginWithProvider(const QString &email, const QString &name, const QString &type,
                                  const QString &idToken)
{
    // Tests for null, not for empty: a QString() goes out as JSON null, while "" goes out as an
    // empty text. The key is present in both cases.
    const auto textOrNull = [](const QString &text) { return text.isNull() ? QJsonValue() : QJsonValue(text); };
    sendLogin({{u"email"_s, textOrNull(email)},
               {u"password"_s, u""_s},
               {u"name"_s, textOrNull(name)},
               {u"type"_s, type},
               {u"id_token"_s, idToken}});
}

void AuthModel::submitRegistration(const QString &name, const QString &email, const QString &password,
                                   const QString &confirmation)
{
    // The first check that fails decides the one message shown. The confirmation has no emptiness
    // check of its own: password "abc" with an empty confirmation passes the first test and ends
    // at the message that the passwords differ.
    if (name.isEmpty() || email.isEmpty() || password.isEmpty())
        emit alert(errorTitle, emptyFieldsMessage);
    else if (!EmailAddress::isValid(email))
        emit alert(errorTitle, invalidEmailMessage);
    else if (password != confirmation)
        emit alert(errorTitle, passwordsDifferMessage);
    else
        sendForMessage(u"registerUser"_s, {{u"email"_s, email}, {u"name"_s, name}, {u"password"_s, password}});
}

void AuthModel::submitPasswordReset(const QString &email)
{
    if (email.isEmpty())
        emit alert(errorTitle, emptyFieldsMessage);
    else if (!EmailAddress::isValid(email))
        emit alert(errorTitle, invalidEmailMessage);
    else
        sendForMessage(u"resetPassword"_s, {{u"email"_s, email}});
}

QCoro::Task<std::optional<QByteArray>> AuthModel::send(QString endpoint, QJsonObject request)
{
    QPointer<AuthModel> self(this);
    setBusy(true);
    std::optional<QByteArray> body;
    bool failed = false;
    try {
        body = co_await m_service.send(endpoint, std::move(request), this);
    } catch (const std::exception &error) {
        // Only the local variables and the coroutine's own copy of the endpoint are used here,
        // because this object may already be gone. The alert therefore waits for the check below,
        // and the flag carries the failure there.
        qCWarning(lcAuth) << endpoint << "failed:" << error.what();
        failed = true;
    }
    if (!self)
        co_return std::nullopt;
    // The wait ends before the answer is read, whatever it holds.
    setBusy(false);
    if (failed)
        emit alert(errorTitle, unreachableMessage);
    co_return body;
}

QCoro::Task<> AuthModel::sendLogin(QJsonObject request)
{
    QPointer<AuthModel> self(this);
    const std::optional<QByteArray> body = co_await send(u"loginUser"_s, std::move(request));
    // No body means that send() has already told the user or that this object is gone, so there is
    // nothing to add. An answer with an empty body is still a value and goes on to the parser.
    if (!self || !body)
        co_return;
    Userdata user;
    QString token;
    try {
        const QJsonObject answer = ContentService::parseObject(*body);
        // Only the text "error" counts as a refusal. A missing or non-text status reads as an
        // empty string and goes on as a sign-in, which then needs a "user" object.
        if (answer.value("status"_L1).toString() == "error"_L1) {
            const QJsonValue message = answer.value("message"_L1);
            // The exception is caught at the end of this same block: an unreadable answer is
            // logged, with no alert and no signedIn().
            if (!message.isString())
                throw ServiceError(ServiceError::Kind::Format, u"\"message\" is not a text"_s);
            emit alert(errorTitle, message.toString());
            co_return;
        }
        const QJsonValue record = answer.value("user"_L1);
        if (!record.isObject())
            throw ServiceError(ServiceError::Kind::Format, u"\"user\" is not an object"_s);
        user = Userdata::fromJson(record.toObject());
        // Services that issue no token sign in all the same.
        token = answer.value("token"_L1).toString();
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "loginUser answered with something unreadable:" << error.what();
        co_return;
    }
    // Started, not awaited: signedIn() can go out before the user is stored. The task works on the
    // state object and its own copies, never on this object, so it can finish after the screen has
    // closed.
    storeUser(m_state, user, token);
    emit signedIn();
}

QCoro::Task<> AuthModel::sendForMessage(QString endpoint, QJsonObject request)
{
    QPointer<AuthModel> self(this);
    // The endpoint is copied, not moved, since the log line at the end still needs it.
    const std::optional<QByteArray> body = co_await send(endpoint, std::move(request));
    if (!self || !body)
        co_return;
    try {
        const QJsonObject answer = ContentService::parseObject(*body);
        const QJsonValue message = answer.value("message"_L1);
        if (!message.isString())
            throw ServiceError(ServiceError::Kind::Format, u"\"message\" is not a text"_s);
        // The status picks just the title; the message is required and shown either way.
        // {"status": "error"} gives the error title, while another status, or none, gives the
        // success title.
        const bool refused = answer.value("status"_L1).toString() == "error"_L1;
        emit alert(refused ? errorTitle : successTitle, message.toString());
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << endpoint << "answered with something unreadable:" << error.what();
    }
}
