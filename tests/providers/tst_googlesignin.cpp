/*
 * Tests Google sign-in from the authorization address to the stored user. The first slots check
 * pure address work: building the request, recognising the redirect and reading the tokens out of
 * its fragment. The later ones use `Fixture`, where `GoogleSignIn` takes a redirect, fetches the
 * profile from a fake provider and passes the result on through `AuthModel` to a content service.
 * Both models write into one `events` list, so a test can compare the exact order of what
 * happened. A redirect counts only after `authorizationUrl()` has issued the nonce that its
 * id_token must carry.
 */
#include "app/Preferences.h"
#include "models/Userdata.h"
#include "database/SQLiteDbProvider.h"
#include "providers/AppStateNotifier.h"
#include "providers/AuthModel.h"
#include "providers/GoogleSignIn.h"
#include "service/ContentService.h"
#include "support/DevServerProcess.h"
#include "support/FakeContentService.h"
#include "support/FakeIdentityProvider.h"
#include "support/TestIdTokens.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// The demo service is started with this same value and the signed token names it as `aud`, so the
// three uses have to agree.
const QString clientId = u"123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"_s;
// The explicit port matters: a row of `redirectRecognised_data` leaves it out, which for https
// means 443 instead of 8443, and expects a refusal.
const QUrl redirect(u"https://tonvela.example:8443/__/auth/handler"_s);

// A free port of 127.0.0.1 where nothing listens.
QUrl closedAddress(const QString &path)
{
    // Listening without a port lets the system pick a free one. The address is built while `probe`
    // still holds the port; `probe` is then destroyed on return, so a later connection is refused
    // at once instead of timing out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(probe.serverPort()).arg(path));
}

// Parts of a JWT use the URL alphabet without "=" padding. That also lets a token be pasted into a
// fragment unescaped, since it can hold neither "=" nor "&".
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An id_token (unsigned: the program does not check the signature) with `payload`.
QString idToken(const QByteArray &payload)
{
    return base64Url(R"({"alg":"RS256"})") + u'.' + base64Url(payload) + u'.' + base64Url("signature");
}

// Google sign-in over the fake identity provider, with the sign-in sent to `serviceUrl`
// (the scripted service unless given). What the screen is told is kept in order in
// `events`: "busy"/"idle" of either model, "alert:TITLE:TEXT", "signedIn".
struct Fixture
{
    // An empty address selects the fake one: `flow` passes a closed profile address and keeps the
    // scripted service, while `demoService` passes `{}` and replaces only the service.
    explicit Fixture(const QUrl &profileUrl = {}, const QUrl &serviceUrl = {})
        : service(serviceUrl.isEmpty() ? server.baseUrl() : serviceUrl)
        , google({clientId, provider.authorizationUrl(), redirect, profileUrl.isEmpty() ? provider.profileUrl() : profileUrl})
    {
        // `google` is given no content service of its own; the sign-in request goes out through
        // `auth`, so this has to be set before a redirect is finished.
        google.setAuth(&auth);
        QObject::connect(&auth, &AuthModel::busyChanged, [this] { events << (auth.busy() ? u"busy"_s : u"idle"_s); });
        QObject::connect(&google, &GoogleSignIn::busyChanged,
                         [this] { events << (google.busy() ? u"busy"_s : u"idle"_s); });
        // Both arguments go into one `arg` call, so a "%1" inside a title or message would stay as
        // it is. `unreachable` and the rows of `demoService_data` are written in this form.
        const auto alert = [this](const QString &title, const QString &message) {
            events << u"alert:%1:%2"_s.arg(title, message);
        };
        QObject::connect(&auth, &AuthModel::alert, alert);
        QObject::connect(&google, &GoogleSignIn::alert, alert);
        QObject::connect(&auth, &AuthModel::signedIn, [this] { events << u"signedIn"_s; });
        // Latches: once a user has been seen, `stored` stays true whatever changes later. The
        // destructor relies on this.
        QObject::connect(&state, &AppStateNotifier::changed, [this] { stored = stored || state.userdata().has_value(); });
        // On failure QTRY_VERIFY returns from the function around it. Inside the lambda that
        // leaves only the lambda, and the constructor still runs to its end.
        [&] { QTRY_VERIFY(!state.isLoading()); }();
    }

    // A sign-in stores its user in the background: the database stays until it has.
    ~Fixture()
    {
        // Without a "signedIn" there is no user to wait for, so tests of refused sign-ins end
        // without the delay of up to 10 seconds.
        if (events.contains(u"signedIn"_s))
            [&] { QVERIFY(QTest::qWaitFor([this] { return stored; }, 10000)); }();
    }

    // The sign-in window reached the redirect address that the provider makes for `nonce`.
    void finishWith(const QString &nonce) { google.finish(provider.redirectAddress(redirect, nonce)); }

    // Waits until something has happened and both models are idle again; false after 20 seconds.
    // Both are idle before the start too, hence the check that `events` is not empty. A redirect
    // that is dropped silently as the first step adds no event and would use up the whole time, so
    // such cases check `busy()` directly. The step from the profile request to the sign-in request
    // must not return to the event loop in between, or the wait could end there.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !events.isEmpty() && !auth.busy() && !google.busy(); }, 20000);
    }

    // The order of these members is the order of construction: the directory comes before the
    // files in it, `server` and `provider` before the objects that take their addresses, and
    // `service` and `state` before `auth`. Destruction runs backwards, so the directory goes last.
    QTemporaryDir dir;
    FakeContentService server;
    FakeIdentityProvider provider;
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela_database.db"_s)};
    ContentService service;
    AppStateNotifier state{preferences, database, service};
    AuthModel auth{service, state};
    GoogleSignIn google;
    QStringList events;
    bool stored = false; // a user has been stored
};

const QString unreachable =
    u"alert:Error:Não foi possível falar com o serviço. Verifique a sua conexão e tente de novo."_s;

} // namespace

// Qt Test runs each private slot as a test. A slot with a `_data` companion runs once per row, and
// the names and types in QFETCH must match the columns added there.
class TestGoogleSignIn : public QObject
{
    Q_OBJECT

private slots:
    void authorizationAddress()
    {
        GoogleSignIn google({clientId, QUrl(u"https://accounts.google.com/o/oauth2/v2/auth"_s), redirect, {}});
        const QUrl first = google.authorizationUrl();
        QCOMPARE(first.adjusted(QUrl::RemoveQuery), QUrl(u"https://accounts.google.com/o/oauth2/v2/auth"_s));
        const QUrlQuery query(first);
        QStringList keys;
        for (const auto &[key, value] : query.queryItems())
            keys << key;
        // Compares the lists whole, so an extra, missing or reordered parameter fails too.
        QCOMPARE(keys, (QStringList{u"client_id"_s, u"scope"_s, u"immediate"_s, u"response_type"_s,
                                    u"redirect_uri"_s, u"nonce"_s}));
        const auto value = [&](const QString &key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
        QCOMPARE(value(u"client_id"_s), clientId);
        QCOMPARE(value(u"scope"_s), u"https://www.googleapis.com/auth/plus.me https://www.googleapis.com/auth/userinfo.email "
                                    "https://www.googleapis.com/auth/userinfo.profile"_s);
        QCOMPARE(value(u"immediate"_s), u"false"_s);
        QCOMPARE(value(u"response_type"_s), u"token id_token"_s);
        QCOMPARE(value(u"redirect_uri"_s), redirect.toString());
        // Spaces go as %20: a "+" would be read back as a plus by some servers, as a space by others.
        QVERIFY(!first.toEncoded().contains('+'));

        const QRegularExpression lettersAndDigits(u"^[A-Za-z0-9]{32}$"_s);
        const QString nonce = value(u"nonce"_s);
        QVERIFY2(lettersAndDigits.match(nonce).hasMatch(), qPrintable(nonce));
        // Each call makes a fresh nonce, so one address must not be built twice when its nonce is
        // needed later. No decoding is asked for here because letters and digits are never
        // escaped.
        const QString next = QUrlQuery(google.authorizationUrl()).queryItemValue(u"nonce"_s);
        QVERIFY2(lettersAndDigits.match(next).hasMatch(), qPrintable(next));
        QVERIFY(next != nonce);
    }

    void redirectRecognised_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("the address") << u"https://tonvela.example:8443/__/auth/handler"_s << true;
        QTest::newRow("with query and fragment")
            << u"https://tonvela.example:8443/__/auth/handler?x=1#access_token=a&id_token=b"_s << true;
        QTest::newRow("another host") << u"https://evil.example:8443/__/auth/handler#access_token=a"_s << false;
        QTest::newRow("another port") << u"https://tonvela.example/__/auth/handler#access_token=a"_s << false;
        // The path must be equal; beginning with the right one is not enough.
        QTest::newRow("another path") << u"https://tonvela.example:8443/__/auth/handler/x#access_token=a"_s << false;
        QTest::newRow("another scheme") << u"http://tonvela.example:8443/__/auth/handler"_s << false;
        QTest::newRow("the sign-in page") << u"https://accounts.google.com/o/oauth2/v2/auth"_s << false;
    }

    void redirectRecognised()
    {
        QFETCH(QString, address);
        QFETCH(bool, recognised);
        const GoogleSignIn google({clientId, {}, redirect, {}});
        QCOMPARE(google.isRedirect(QUrl(address)), recognised);
    }

    void fragmentRead_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("accepted");
        // The nonce here is the one `fragmentRead` passes to `readRedirect`, so a refused row that
        // uses this token fails for what else is missing.
        const QString good = idToken(R"({"nonce":"N0nce","email":"ana@example.com"})");
        QTest::newRow("both tokens, the nonce sent")
            << u"access_token=ya29.a-b_c&token_type=Bearer&expires_in=3599&id_token="_s + good << true;
        QTest::newRow("no access token") << u"id_token="_s + good << false;
        QTest::newRow("no id_token") << u"access_token=ya29"_s << false;
        QTest::newRow("empty fragment") << QString() << false;
        QTest::newRow("an error instead") << u"error=access_denied"_s << false;
        QTest::newRow("another nonce")
            << u"access_token=ya29&id_token="_s + idToken(R"({"nonce":"Other"})") << false;
        QTest::newRow("no nonce") << u"access_token=ya29&id_token="_s + idToken(R"({"email":"a@b.c"})") << false;
        QTest::newRow("nonce not a text") << u"access_token=ya29&id_token="_s + idToken(R"({"nonce":1})") << false;
        // The id_token is the expected nonce itself, which must not pass: the nonce counts only as
        // a claim inside the payload.
        QTest::newRow("id_token not a JWT") << u"access_token=ya29&id_token=N0nce"_s << false;
    }

    void fragmentRead()
    {
        QFETCH(QString, fragment);
        QFETCH(bool, accepted);
        QUrl address = redirect;
        // A null string removes the fragment altogether, so the "empty fragment" row tests an
        // address without "#".
        address.setFragment(fragment);
        const std::optional<GoogleSignIn::Tokens> tokens = GoogleSignIn::readRedirect(address, u"N0nce"_s);
        QCOMPARE(tokens.has_value(), accepted);
        // The comparison above has already left the function on a mismatch, so `tokens` holds a
        // value whenever this branch is entered.
        if (accepted) {
            QCOMPARE(tokens->accessToken, u"ya29.a-b_c"_s);
            QCOMPARE(tokens->idToken, QUrlQuery(fragment).queryItemValue(u"id_token"_s));
        }
    }

    // From the redirect address to the sign-in request: what the profile endpoint and the
    // service are sent, and what the screen is told.
    void flow_data()
    {
        QTest::addColumn<int>("profileStatus"); // 0: nothing listens
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QJsonValue>("sentName"); // undefined: no sign-in request
        QTest::addColumn<QStringList>("events");

        // The first busy/idle pair is the profile request by `google`, the second the sign-in
        // request by `auth`. Rows that stop after the profile therefore show one pair only.
        const QStringList signedIn{u"busy"_s, u"idle"_s, u"busy"_s, u"idle"_s, u"signedIn"_s};
        QTest::newRow("profile with a name")
            << 200 << QByteArray(R"({"sub":"1","email":"ana@example.com","name":"Ana Souza"})")
            << QJsonValue(u"Ana Souza"_s) << signedIn;
        // A missing name does not stop the sign-in. The request still carries the `name` key, with
        // null, which is different from the undefined value that stands for no request at all.
        QTest::newRow("profile without a name: null")
            << 200 << QByteArray(R"({"sub":"1","email":"ana@example.com"})") << QJsonValue(QJsonValue::Null)
            << signedIn;
        // An answer with status 200 that cannot be used ends without an alert, unlike a refused
        // token or connection. The next row is valid JSON, but a list instead of an object.
        QTest::newRow("profile not JSON")
            << 200 << QByteArray("<html>ok</html>") << QJsonValue(QJsonValue::Undefined)
            << QStringList{u"busy"_s, u"idle"_s};
        QTest::newRow("profile a JSON list")
            << 200 << QByteArray(R"([{"email":"ana@example.com"}])") << QJsonValue(QJsonValue::Undefined)
            << QStringList{u"busy"_s, u"idle"_s};
        QTest::newRow("token refused")
            << 401 << QByteArray(R"({"error":"invalid_token"})") << QJsonValue(QJsonValue::Undefined)
            << QStringList{u"busy"_s, u"idle"_s, unreachable};
        QTest::newRow("connection refused")
            << 0 << QByteArray() << QJsonValue(QJsonValue::Undefined) << QStringList{u"busy"_s, u"idle"_s, unreachable};
    }

    void flow()
    {
        QFETCH(int, profileStatus);
        QFETCH(QByteArray, profile);
        QFETCH(QJsonValue, sentName);
        QFETCH(QStringList, events);

        Fixture f(profileStatus ? QUrl() : closedAddress(u"/oauth2/v3/userinfo"_s));
        f.provider.setProfile(profileStatus, profile);
        // Scripted before `finish`, because the sign-in request follows the profile answer without
        // another step by the test.
        f.server.answer(u"loginUser"_s, R"({"status":"ok","user":{"email":"ana@example.com","name":"Ana Souza"}})");
        const QString nonce = QUrlQuery(f.google.authorizationUrl()).queryItemValue(u"nonce"_s);
        const QUrl address = f.provider.redirectAddress(redirect, nonce);
        f.google.finish(address);
        QVERIFY(f.settled());
        QCOMPARE(f.events, events);

        // With status 0 the profile address points at the closed port, so the fake provider has no
        // request to show.
        if (profileStatus) {
            const QList<FakeIdentityProvider::ProfileRequest> asked = f.provider.profileRequests();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).authorization, "Bearer "_ba + FakeIdentityProvider::accessToken);
            QCOMPARE(asked.at(0).target, u"/oauth2/v3/userinfo"_s); // no token in the address
        }
        const QList<FakeContentService::Request> sent = f.server.requestsTo(u"loginUser"_s);
        QCOMPARE(sent.size(), sentName.isUndefined() ? 0 : 1);
        if (sent.isEmpty()) {
            QVERIFY(!f.state.userdata());
            return;
        }
        // Taken from the redirect address itself, to show that the service receives the id_token
        // unchanged.
        const QString idToken = QUrlQuery(address.fragment()).queryItemValue(u"id_token"_s, QUrl::FullyDecoded);
        // Whole objects are compared, so an additional key in the request would fail as well.
        QCOMPARE(sent.at(0).data(), (QJsonObject{{u"email"_s, u"ana@example.com"_s},
                                                 {u"password"_s, u""_s},
                                                 {u"name"_s, sentName},
                                                 {u"type"_s, u"google"_s},
                                                 {u"id_token"_s, idToken}}));
        // "signedIn" may come before the user is in `state`, so this waits instead of comparing
        // once.
        QTRY_COMPARE(f.state.userdata().value_or(Userdata()).email, u"ana@example.com"_s);
    }

    // A redirect whose id_token carries another nonce, or one after the sign-in was used,
    // goes no further: no profile request, nothing shown.
    void foreignNonceEndsSilently()
    {
        Fixture f;
        f.provider.setProfile(200, R"({"email":"ana@example.com"})");
        f.server.answer(u"loginUser"_s, R"({"status":"ok","user":{"email":"ana@example.com"}})");
        // Called only for its effect: a sign-in is now under way, so the refusal below comes from
        // the wrong nonce and not from the lack of any.
        f.google.authorizationUrl();
        f.finishWith(u"SomeoneElsesNonce0123456789abcdef"_s);
        QVERIFY(!f.google.busy()); // decided at once: no profile request
        QCOMPARE(f.events, QStringList());
        const QString nonce = QUrlQuery(f.google.authorizationUrl()).queryItemValue(u"nonce"_s);
        f.finishWith(nonce);
        QVERIFY(f.settled());
        // The very address that just succeeded is refused the second time; the counts of 1 below
        // cover both calls.
        f.finishWith(nonce); // again: the nonce was used
        QVERIFY(!f.google.busy());
        QCOMPARE(f.provider.profileRequests().size(), 1);
        QCOMPARE(f.server.requestsTo(u"loginUser"_s).size(), 1);
    }

    // The whole way against the demo content service, which checks the id_token against the
    // identity provider's key: the user is signed in as the token says, or refused.
    void demoService_data()
    {
        QTest::addColumn<QString>("tokenEmail"); // the address the id_token vouches for
        QTest::addColumn<QString>("event");
        QTest::newRow("the profile's address") << u"bia@example.com"_s << u"signedIn"_s;
        QTest::newRow("another address") << u"eva@example.com"_s << u"alert:Error:"_s;
    }

    void demoService()
    {
        QFETCH(QString, tokenEmail);
        QFETCH(QString, event);
        QTemporaryDir data;
        TestIdTokens tokens;
        // The key file has to exist before the server starts, as its path is handed over on the
        // command line.
        QVERIFY(tokens.writeJwks(data.filePath(u"jwks.json"_s)));
        DevServerProcess devServer;
        QString error;
        // A negative result means the server did not start; `error` then says why.
        QVERIFY2(devServer.start(data.path(), &error,
                                 {u"--social-login-jwks"_s, data.filePath(u"jwks.json"_s), u"--social-login-client-id"_s,
                                  clientId}) >= 0,
                 qPrintable(error));

        Fixture f({}, devServer.base());
        // The signer keeps a reference to `tokens`, which is declared before `f` and so outlives
        // it.
        f.provider.setSigner([&tokens](const QJsonObject &claims) { return tokens.sign(claims); });
        // The token expires 600 seconds from now, which leaves ten minutes for the test to run.
        f.provider.setClaims({{u"iss"_s, u"https://accounts.google.com"_s},
                              {u"aud"_s, clientId},
                              {u"email"_s, tokenEmail},
                              {u"email_verified"_s, true},
                              {u"exp"_s, QDateTime::currentSecsSinceEpoch() + 600}});
        // The profile names bia in both rows and only the token's address varies. With eva in the
        // token the two disagree, and the service must refuse.
        f.provider.setProfile(200, R"({"email":"bia@example.com","name":"Bia"})");
        f.finishWith(QUrlQuery(f.google.authorizationUrl()).queryItemValue(u"nonce"_s));
        QVERIFY(f.settled());
        // Only the start is compared: the refusal row gives "alert:Error:" and leaves the rest of
        // the message open.
        QVERIFY2(f.events.last().startsWith(event), qPrintable(f.events.join(u", "_s)));
        if (event == "signedIn"_L1)
            QTRY_COMPARE(f.state.userdata().value_or(Userdata()).email, u"bia@example.com"_s);
        else
            QVERIFY(!f.state.userdata());
    }
};

// No window is needed, only an event loop for the network and timers. The moc output is included
// after the class because a Q_OBJECT class defined in a .cpp must be visible to it.
QTEST_GUILESS_MAIN(TestGoogleSignIn)
#include "tst_googlesignin.moc"
