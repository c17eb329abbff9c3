#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppStateNotifier;
class ContentService;

// What the sign-in, registration and password-reset screens ask of the service. Each screen
// has its own: checks the form, sends the request, and says what to show. busy is true while
// a request is under way (the screen shows its progress dialog); alert() asks for a message
// dialog; signedIn() tells that a user is now stored and the screen may close.
class AuthModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static const QString errorTitle;
    static const QString successTitle;
    static const QString emptyFieldsMessage;
    static const QString invalidEmailMessage;
    static const QString passwordsDifferMessage;
    static const QString unreachableMessage;

    // For QML: the program's content service and application state.
    explicit AuthModel(QObject *parent = nullptr);
    AuthModel(ContentService &service, AppStateNotifier &state, QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    // The "Login" button: the e-mail is trimmed, the password taken as typed.
    Q_INVOKABLE void submitLogin(const QString &email, const QString &password);
    // Signs in; `type` names a social provider ("" for e-mail and password).
    Q_INVOKABLE void loginUser(const QString &email, const QString &password, const QString &name,
                               const QString &type);
    // Signs in with what the provider `type` ("google") vouches for: its id_token goes along
    // as "id_token", for the service to check who signs in. Absent e-mail or name go as null.
    void loginWithProvider(const QString &email, const QString &name, const QString &type, const QString &idToken);
    // The "Registrar" button; every field as typed.
    Q_INVOKABLE void submitRegistration(const QString &name, const QString &email, const QString &password,
                                        const QString &confirmation);
    // The "Recuperar Senha" button; the e-mail as typed.
    Q_INVOKABLE void submitPasswordReset(const QString &email);

signals:
    void busyChanged();
    void alert(const QString &title, const QString &message);
    void signedIn();

private:
    // Sends a request that the service answers with a "status" and a "message" to show.
    QCoro::Task<> sendForMessage(QString endpoint, QJsonObject request);
    QCoro::Task<> sendLogin(QJsonObject request);
    // Sends `request`; on no answer of status 200 ends the wait and tells the user. The
    // body of an answer; nothing when there is none or this object is gone.
    QCoro::Task<std::optional<QByteArray>> send(QString endpoint, QJsonObject request);
    void setBusy(bool busy);

    ContentService &m_service;
    AppStateNotifier &m_state;
    bool m_busy = false;
};
