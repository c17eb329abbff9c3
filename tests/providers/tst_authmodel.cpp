/*
 * Drives the sign-in, registration and password-reset forms of AuthModel and checks what is sent,
 * what the screen is told and who is signed in afterwards. Fixture wires the model to a
 * ContentService, an AppStateNotifier, a database and a token store on temporary files, and
 * records the model's signals as one ordered list of texts. Most tests script the answer on a fake
 * server before submitting; the last one talks to the demo service run as a process. Storing a
 * user goes on after the signal, so state is polled or the database settled before it is compared.
 */
#include "app/Preferences.h"
#include "app/TokenStore.h"
#include "database/SQLiteDbProvider.h"
#include "providers/AppStateNotifier.h"
#include "providers/AuthModel.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"
#include "support/FakeContentService.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A free port of 127.0.0.1 where nothing listens.
QUrl closedAddress()
{
    // The system picks a free port, and the probe closes it again when the function returns.
    // Connecting there is refused at once, so the test need not wait for a timeout.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(u"http://127.0.0.1:%1"_s.arg(probe.serverPort()));
}

// The accounts model over a scripted service and the application state on temporary files.
// What the screen is told is kept in order in `events`: "busy", "idle", "alert:TITLE:TEXT",
// "signedIn".
struct Fixture
{
    // `base`: another service to talk to instead of the scripted one.
    explicit Fixture(bool reachable = true, const QUrl &base = {})
        : service(!base.isEmpty() ? base : reachable ? server.baseUrl() : closedAddress())
    {
        QObject::connect(&model, &AuthModel::busyChanged, [this] { events << (model.busy() ? u"busy"_s : u"idle"_s); });
        QObject::connect(&model, &AuthModel::alert, [this](const QString &title, const QString &message) {
            events << u"alert:%1:%2"_s.arg(title, message);
        });
        QObject::connect(&model, &AuthModel::signedIn, [this] { events << u"signedIn"_s; });
        // Stays true once a user has been seen, also after a sign-out. The destructor relies on
        // that: it asks whether the user was ever stored, not whether one is signed in now.
        QObject::connect(&state, &AppStateNotifier::changed, [this] { stored = stored || state.userdata().has_value(); });
        // On failure the macro returns from the function around it. Inside the lambda it leaves
        // only the lambda, and the constructor goes on.
        [&] { QTRY_VERIFY(!state.isLoading()); }();
        settleDatabase();
    }

    // A sign-in stores its user in the background: the database stays until it has.
    ~Fixture()
    {
        if (events.contains(u"signedIn"_s))
            [&] { QVERIFY(QTest::qWaitFor([this] { return stored; }, 10000)); }();
    }

    // Fills in the form `form` ("login", "register" or "reset") and presses its button; waits
    // until the screen has been told everything.
    bool submit(const QString &form, const QStringList &fields)
    {
        // The fields come in the order of the form: e-mail and password, or name, e-mail, password
        // and confirmation. value() gives an empty text for one that is left out.
        if (form == "login"_L1)
            model.submitLogin(fields.value(0), fields.value(1));
        else if (form == "register"_L1)
            model.submitRegistration(fields.value(0), fields.value(1), fields.value(2), fields.value(3));
        else
            model.submitPasswordReset(fields.value(0));
        // A form stopped by its own checks only raises an alert and is never busy, so the wait
        // needs both conditions. Old events would already meet the first one; clear `events`
        // before submitting a second form.
        return QTest::qWaitFor([&] { return !events.isEmpty() && !model.busy(); }, 10000);
    }

    // The database writes asked for so far have run, and their outcome has been delivered.
    void settleDatabase()
    {
        // The read is queued after the writes asked for earlier, so once it has finished they have
        // run too. The short wait then lets the event loop deliver their signals.
        database.getUserData().waitForFinished();
        QTest::qWait(20);
    }

    // The order of the members matters, as each initialiser uses earlier ones: the service needs
    // the server's address, the token store the service's, the state all of these, and the model
    // the state. The directory comes first so that it is removed only after the database and the
    // stores are gone.
    QTemporaryDir dir;
    FakeContentService server;
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};
    ContentService service;
    TokenStore tokens{service.baseUrl(), dir.filePath(u"sign-in"_s)};
    AppStateNotifier state{preferences, database, service, &tokens};
    AuthModel model{service, state};
    QStringList events;
    bool stored = false; // a user has been stored
};

// Anything but "login" and "register" counts as the reset form, as in submit().
const QString endpointOf(const QString &form)
{
    return form == "login"_L1 ? u"loginUser"_s : form == "register"_L1 ? u"registerUser"_s : u"resetPassword"_s;
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// These are whole entries of `events`, title included. This one is expected for an error status as
// well as for a refused connection.
const QString unreachable =
    u"alert:Error:Não foi possível falar com o serviço. Verifique a sua conexão e tente de novo."_s;
const QString empty = u"alert:Error:Você precisa preencher todos os campos"_s;
const QString invalid = u"alert:Error:Você precisa inserir um endereço de e-mail válido"_s;
const QString differ = u"alert:Error:As senhas não coincidem"_s;

} // namespace

class TestAuthModel : public QObject
{
    Q_OBJECT

private slots:
    // Each form: what is checked before sending, what is sent, and what the screen is told
    // about each kind of answer.
    void forms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("status"); // of the answer; 0: nothing listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonObject>("sent"); // the request's "data"; empty: nothing sent
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("user"); // the e-mail of the user signed in afterwards

        const QByteArray ana = R"({"status":"ok","user":{"email":"ana@example.com","name":"Ana"}})";
        // The blanks inside and around the password must arrive untouched; only the e-mail is
        // trimmed.
        const QJsonObject anaLogin = json(R"({"email":"ana@example.com","password":" Se gredo "})");
        const QStringList anaForm{u"ana@example.com"_s, u" Se gredo "_s};
        // Comes first whenever a request was attempted. Rows stopped by the form's own checks
        // expect the alert alone, without it.
        const QStringList busyIdle{u"busy"_s, u"idle"_s};

        QTest::newRow("sign-in trims the e-mail, sends e-mail and password only")
            << u"login"_s << QStringList{u"  ana@example.com \t"_s, u" Se gredo "_s} << 200 << ana << anaLogin
            << busyIdle + QStringList{u"signedIn"_s} << u"ana@example.com"_s;
        QTest::newRow("sign-in refused: the service's message")
            << u"login"_s << anaForm << 200 << QByteArray(R"({"status":"error","message":"Senha incorreta"})")
            << anaLogin << busyIdle + QStringList{u"alert:Error:Senha incorreta"_s} << QString();
        // An answer that cannot be used ends quietly: busy, then idle, with no alert and no user.
        // The same goes for the next rows, up to the message that is no text.
        QTest::newRow("sign-in answered with no JSON")
            << u"login"_s << anaForm << 200 << QByteArray("<html>ok</html>") << anaLogin << busyIdle << QString();
        QTest::newRow("sign-in answered without a user")
            << u"login"_s << anaForm << 200 << QByteArray(R"({"status":"ok"})") << anaLogin << busyIdle << QString();
        QTest::newRow("sign-in answered with a user that is no record")
            << u"login"_s << anaForm << 200 << QByteArray(R"({"status":"ok","user":{"email":7}})") << anaLogin
            << busyIdle << QString();
        QTest::newRow("sign-in refused with a message that is no text")
            << u"login"_s << anaForm << 200 << QByteArray(R"({"status":"error","message":[1]})") << anaLogin
            << busyIdle << QString();
        // The body is a valid sign-in, which shows that the status decides before the body is
        // read.
        QTest::newRow("sign-in: server error")
            << u"login"_s << anaForm << 500 << ana << anaLogin << busyIdle + QStringList{unreachable} << QString();
        QTest::newRow("sign-in: connection refused")
            << u"login"_s << anaForm << 0 << QByteArray() << QJsonObject() << busyIdle + QStringList{unreachable}
            << QString();
        // Blanks alone are trimmed away, so the alert is about an empty field and not about a bad
        // address.
        QTest::newRow("sign-in: blank e-mail")
            << u"login"_s << QStringList{u"   "_s, u"x"_s} << 200 << ana << QJsonObject() << QStringList{empty}
            << QString();
        QTest::newRow("sign-in: empty password")
            << u"login"_s << QStringList{u"ana@example.com"_s, u""_s} << 200 << ana << QJsonObject()
            << QStringList{empty} << QString();
        QTest::newRow("sign-in: no e-mail address")
            << u"login"_s << QStringList{u"ana"_s, u"x"_s} << 200 << ana << QJsonObject() << QStringList{invalid}
            << QString();

        // The name is sent with its blanks, unlike the e-mail of a sign-in.
        const QJsonObject beaRegistration = json(R"({"email":"bea@example.com","name":" Bea ","password":"Abc"})");
        // The answer carries a user, yet none may be stored and no signedIn may follow.
        QTest::newRow("registration: success signs nobody in")
            << u"register"_s << QStringList{u" Bea "_s, u"bea@example.com"_s, u"Abc"_s, u"Abc"_s} << 200
            << QByteArray(R"({"status":"ok","message":"Conta criada","user":{"email":"bea@example.com"}})")
            << beaRegistration << busyIdle + QStringList{u"alert:Sucesso:Conta criada"_s} << QString();
        QTest::newRow("registration refused")
            << u"register"_s << QStringList{u" Bea "_s, u"bea@example.com"_s, u"Abc"_s, u"Abc"_s} << 200
            << QByteArray(R"({"status":"error","message":"Já existe"})") << beaRegistration
            << busyIdle + QStringList{u"alert:Error:Já existe"_s} << QString();
        QTest::newRow("registration: confirmation differs in case")
            << u"register"_s << QStringList{u"Bea"_s, u"bea@example.com"_s, u"Abc"_s, u"abc"_s} << 200 << ana
            << QJsonObject() << QStringList{differ} << QString();
        // An empty confirmation is reported as a mismatch, not as a missing field.
        QTest::newRow("registration: empty confirmation")
            << u"register"_s << QStringList{u"Bea"_s, u"bea@example.com"_s, u"Abc"_s, u""_s} << 200 << ana
            << QJsonObject() << QStringList{differ} << QString();
        // Fixes the order of the checks. Name, address and confirmation are all wrong here, and
        // only the empty field is reported.
        QTest::newRow("registration: empty name before a bad e-mail")
            << u"register"_s << QStringList{u""_s, u"bea"_s, u"Abc"_s, u"x"_s} << 200 << ana << QJsonObject()
            << QStringList{empty} << QString();
        // The address is not trimmed in this form, so a trailing blank makes it invalid. It is
        // reported before the confirmation, which is wrong too.
        QTest::newRow("registration: e-mail with a space, before the confirmation")
            << u"register"_s << QStringList{u"Bea"_s, u"bea@example.com "_s, u"Abc"_s, u"x"_s} << 200 << ana
            << QJsonObject() << QStringList{invalid} << QString();
        QTest::newRow("registration: server error")
            << u"register"_s << QStringList{u"Bea"_s, u"bea@example.com"_s, u"Abc"_s, u"Abc"_s} << 503 << ana
            << json(R"({"email":"bea@example.com","name":"Bea","password":"Abc"})")
            << busyIdle + QStringList{unreachable} << QString();

        QTest::newRow("reset: success")
            << u"reset"_s << QStringList{u"ana@example.com"_s} << 200
            << QByteArray(R"({"status":"ok","message":"Enviamos um e-mail"})") << json(R"({"email":"ana@example.com"})")
            << busyIdle + QStringList{u"alert:Sucesso:Enviamos um e-mail"_s} << QString();
        QTest::newRow("reset refused")
            << u"reset"_s << QStringList{u"ana@example.com"_s} << 200
            << QByteArray(R"({"status":"error","message":"Desconhecido"})") << json(R"({"email":"ana@example.com"})")
            << busyIdle + QStringList{u"alert:Error:Desconhecido"_s} << QString();
        // The reset form does not trim either: a leading blank is refused, where a sign-in would
        // accept it.
        QTest::newRow("reset: e-mail with a space")
            << u"reset"_s << QStringList{u" ana@example.com"_s} << 200 << ana << QJsonObject()
            << QStringList{invalid} << QString();
        QTest::newRow("reset: empty")
            << u"reset"_s << QStringList{u""_s} << 200 << ana << QJsonObject() << QStringList{empty} << QString();
    }

    void forms()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, fields);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QJsonObject, sent);
        QFETCH(QStringList, events);
        QFETCH(QString, user);

        // Status 0 points the service at a closed port. The scripted server still runs and gets
        // its answer below, but nothing reaches it.
        Fixture f(status != 0);
        const QString endpoint = endpointOf(form);
        f.server.answer(endpoint, FakeContentService::Reply{status, body});
        QVERIFY(f.submit(form, fields));
        QCOMPARE(f.events, events);

        const QList<FakeContentService::Request> requests = f.server.requestsTo(endpoint);
        if (sent.isEmpty() || status == 0) {
            QCOMPARE(requests.size(), 0);
        } else {
            QCOMPARE(requests.size(), 1);
            // The whole object is compared, so a key too many fails as much as a missing one.
            QCOMPARE(requests.first().data(), sent);
        }

        if (user.isEmpty()) {
            // There is no change to wait for when nobody should be signed in. Settling the
            // database first gives a user stored by mistake the time to show up.
            f.settleDatabase();
            QVERIFY(!f.state.userdata());
        } else {
            QTRY_VERIFY(f.state.userdata().has_value());
            QCOMPARE(f.state.userdata()->email, user);
        }
    }

    // A social sign-in names the provider and sends the name too.
    void loginWithTypeSendsEveryKey()
    {
        Fixture f;
        f.server.answer(u"loginUser"_s, R"({"status":"ok","user":{"email":"c@example.com","name":"C"}})");
        // Called directly, without a form and its checks, so the empty password goes out as it is.
        // A form sign-in sends neither name nor type.
        f.model.loginUser(u"c@example.com"_s, u""_s, u"C"_s, u"google"_s);
        QTRY_VERIFY(f.events.contains(u"signedIn"_s));
        QCOMPARE(f.server.lastRequest().data(),
                 json(R"({"email":"c@example.com","password":"","name":"C","type":"google"})"));
    }

    // The token of a sign-in goes with every request while the user is signed in, also in
    // the next run; signing out ends that. A token that is no bearer token is not used.
    void theTokenTravelsUntilSignOut_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("header");
        // An empty header means that none was sent. The rows with a line break or a blank still
        // sign in, but their token is dropped: neither sent nor kept.
        QTest::newRow("bearer token") << u"tok-123.abc_~+/=="_s << QByteArray("Bearer tok-123.abc_~+/==");
        QTest::newRow("none given") << QString() << QByteArray();
        QTest::newRow("with a line break") << u"tok\r\nX-Outro: 1"_s << QByteArray();
        QTest::newRow("with a space") << u"tok 1"_s << QByteArray();
    }

    void theTokenTravelsUntilSignOut()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, header);
        Fixture f;
        QJsonObject answer = json(R"({"status":"ok","user":{"email":"ana@example.com","name":"Ana"}})");
        // A null token leaves the key out of the answer altogether, instead of sending an empty
        // text.
        if (!token.isNull())
            answer.insert("token"_L1, token);
        f.server.answer(u"loginUser"_s, QJsonDocument(answer).toJson());
        f.server.answer(u"discover"_s, "{}");
        // Sends a harmless request and reads the header the server received. The service is a
        // parameter so that the same check serves this run and the next.
        const auto sentHeader = [&](ContentService &service) {
            awaitTask(service.send(u"discover"_s));
            return f.server.lastRequest().authorization;
        };

        QVERIFY(f.submit(u"login"_s, {u"ana@example.com"_s, u"segredo"_s}));
        QTRY_VERIFY(f.state.userdata().has_value());
        QCOMPARE(sentHeader(f.service), header);

        // The next run signs in with the kept token.
        QTRY_COMPARE(awaitTask(f.tokens.load()), header.isEmpty() ? QString() : token);
        // A new service knows no token, and the new state shares only the preferences, database
        // and token store with the old one. The user and the header can therefore come only from
        // what was stored.
        ContentService nextService(f.server.baseUrl());
        AppStateNotifier next(f.preferences, f.database, nextService, &f.tokens);
        QTRY_VERIFY(next.userdata().has_value());
        QCOMPARE(sentHeader(nextService), header);

        // Signing out has to clear three things: the user, the header of the running service and
        // the kept token. The stored ones go in the background, hence the polling.
        f.state.signOut();
        QTRY_VERIFY(!f.state.userdata().has_value());
        QCOMPARE(sentHeader(f.service), QByteArray());
        QTRY_COMPARE(awaitTask(f.tokens.load()), QString());
    }

    // The forms against the demo content service itself: a confirmation differing in case, a
    // registration that signs nobody in, a refused sign-in with the service's message, and a
    // sign-in with spaces around the address whose token then lets the user like.
    void againstTheDemoService()
    {
        QTemporaryDir data;
        DevServerProcess devServer;
        QString error;
        // A negative result means the service did not start, and `error` is shown as the reason.
        QVERIFY2(devServer.start(data.path(), &error) >= 0, qPrintable(error));
        Fixture f(true, devServer.base());
        // Clears the events first, as submit() needs, and returns the last one told. A timeout
        // gives a text that no expectation equals, so it fails the comparison in plain sight.
        const auto submitted = [&](const QString &form, const QStringList &fields) {
            f.events.clear();
            return f.submit(form, fields) ? f.events.last() : u"(no answer)"_s;
        };

        // Stopped by the form itself. The same address can still be registered in the next step.
        QCOMPARE(submitted(u"register"_s, {u"Bia"_s, u"bia@example.com"_s, u"segredo-1"_s, u"Segredo-1"_s}), differ);
        // The rest of the message is the service's own wording, so only the start is compared.
        QVERIFY(submitted(u"register"_s, {u"Bia"_s, u"bia@example.com"_s, u"segredo-1"_s, u"segredo-1"_s})
                    .startsWith("alert:Sucesso:"_L1));
        // Registering must leave neither a user nor a token behind, or the sign-in below would
        // prove nothing.
        f.settleDatabase();
        QVERIFY(!f.state.userdata().has_value());
        QVERIFY(!f.service.hasAuthToken());

        QCOMPARE(submitted(u"login"_s, {u"bia@example.com"_s, u"errada-1"_s}), u"alert:Error:E-mail ou senha incorretos."_s);
        QCOMPARE(submitted(u"login"_s, {u"  bia@example.com \t"_s, u"segredo-1"_s}), u"signedIn"_s);
        QTRY_VERIFY(f.state.userdata().has_value());
        QCOMPARE(f.state.userdata()->email, u"bia@example.com"_s);
        // Sent through the same service object that took part in the sign-in, so it carries the
        // token that came with it. The answer must report item 3 as liked.
        const QJsonObject liked = ContentService::parseObject(awaitTask(f.service.send(
            u"likeunlikemedia"_s, {{u"media"_s, 3}, {u"email"_s, u"bia@example.com"_s}, {u"action"_s, u"like"_s}})));
        QCOMPARE(liked.value("isLiked"_L1), QJsonValue(true));
    }
};

QTEST_MAIN(TestAuthModel)
#include "tst_authmodel.moc"
