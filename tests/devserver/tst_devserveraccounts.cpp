// The demo service's sign-in, run in-process (its server on a free port of 127.0.0.1) so that
// the work behind each answer can be seen.

#include "AccountsApi.h"
#include "DevServer.h"
#include "PasswordHasher.h"
#include "Store.h"
#include "support/TestIdTokens.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QDateTime>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;

// Posts real HTTP requests to AccountsApi while holding the same Store and the process's own
// derivation counter, so an answer can be checked against the rows it left and the work it cost.
// initTestCase builds store, server and API in that order, then listens on a second thread,
// because call() keeps the test thread in an event loop until the answer is in. The two accounts
// made there, one with a password and one from a social sign-in, are used by the later tests. The
// id_token test removes the account it makes, so its rows do not depend on each other.
class TestDevServerAccounts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    // Members are destroyed in reverse order, so the API goes before the server and the store it
    // was built on, and the temporary folder holding the database goes last.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<AccountsApi> m_accounts;
    // A std::thread that is still joinable when destroyed ends the process, so cleanupTestCase has
    // to join it.
    std::thread m_listener;
    QUrl m_base;
    TestIdTokens m_provider;
    static constexpr const char *clientId = "123456789012-tonvelatestclient.apps.example";
    static constexpr const char *issuer = "https://accounts.google.com";

    // The claims of a good id_token for `email`.
    static QJsonObject claimsFor(const QString &email)
    {
        // Issuer and audience are the constants handed to the verifier in initTestCase, and the
        // expiry lies an hour (3600 s) ahead. The address goes in exactly as given, so callers
        // choose its case.
        return {{u"iss"_s, QString::fromLatin1(issuer)}, {u"aud"_s, QString::fromLatin1(clientId)},
                {u"sub"_s, u"1234567890"_s}, {u"email"_s, email}, {u"email_verified"_s, true},
                {u"exp"_s, QDateTime::currentSecsSinceEpoch() + 3600}, {u"nonce"_s, u"n"_s}};
    }

    QJsonObject socialSignIn(const QString &email, const QByteArray &idToken)
    {
        QJsonObject request{{u"email"_s, email}, {u"password"_s, u""_s}, {u"name"_s, u"Social"_s}, {u"type"_s, u"google"_s}};
        // Only a null array leaves the field out; an empty array that is not null would be sent as
        // an empty string. The "no id_token" row relies on this difference.
        if (!idToken.isNull())
            request.insert("id_token"_L1, QString::fromLatin1(idToken));
        return call(u"loginUser"_s, request);
    }

    QJsonObject call(const QString &endpoint, const QJsonObject &data)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(m_base.resolved(QUrl(u"/tonvela/"_s + endpoint)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Declared after the manager, so the reply is destroyed first. The manager is its parent
        // and would otherwise delete it before the unique_ptr does.
        std::unique_ptr<QNetworkReply> reply(
            network.post(request, QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Bounds the wait to 10 seconds. A body that is missing or incomplete by then parses to an
        // empty object, so the caller's status check fails instead of the test hanging.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        m_store = std::make_unique<Store>(m_data.filePath(u"devserver.db"_s));
        m_store->createSchema();
        m_server = std::make_unique<DevServer>(m_data.path(), false);
        m_accounts = std::make_unique<AccountsApi>(*m_store);
        // The verifier gets the keys of m_provider, so tokens signed by that object can pass,
        // while those of another TestIdTokens cannot.
        m_accounts->setIdTokenVerifier(IdTokenVerifier(m_provider.jwks(), QString::fromLatin1(clientId), QString::fromLatin1(issuer)));
        m_accounts->install(*m_server);
        // Port 0 lets the system pick a free one. Binding comes before listening because the
        // address call() uses can only be built from the port returned here.
        const int port = m_server->bind(u"127.0.0.1"_s, 0);
        QVERIFY(port > 0);
        m_base = QUrl(u"http://127.0.0.1:%1"_s.arg(port));
        // listen() holds its thread until stop() is called. The API is installed before this, so
        // no request is served without it.
        m_listener = std::thread([this] { m_server->listen(); });

        QCOMPARE(call(u"registerUser"_s, {{u"email"_s, u"conta@example.com"_s}, {u"name"_s, u"Conta"_s},
                                          {u"password"_s, u"certa-123"_s}})
                     .value("status"_L1),
                 u"ok"_s);
        // An account made by a social sign-in has no password.
        const QJsonObject social = socialSignIn(u"social@example.com"_s, m_provider.sign(claimsFor(u"social@example.com"_s)));
        QCOMPARE(social.value("status"_L1), u"ok"_s);
        QVERIFY(!social.value("token"_L1).toString().isEmpty());
    }

    void cleanupTestCase()
    {
        // stop() lets listen() return; joining first would wait forever. The thread is not
        // joinable if initTestCase gave up before starting it, for instance when no port could be
        // bound.
        m_server->stop();
        if (m_listener.joinable())
            m_listener.join();
    }

    // A refused sign-in derives one key whether or not the address has an account, so its
    // time does not tell which addresses do.
    void refusedSignInsDoTheSameWork_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << u"conta@example.com"_s << u"errada-123"_s;
        QTest::newRow("unknown e-mail") << u"ninguem@example.com"_s << u"certa-123"_s;
        QTest::newRow("account without a password") << u"social@example.com"_s << u"certa-123"_s;
    }

    void refusedSignInsDoTheSameWork()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        // The counter belongs to the whole process and has already counted earlier work, so only
        // the difference says what this one sign-in cost. That works because the server runs in
        // the same process.
        const int before = PasswordHasher::derivations();
        const QJsonObject answer = call(u"loginUser"_s, {{u"email"_s, email}, {u"password"_s, password}});
        QCOMPARE(answer.value("status"_L1), u"error"_s);
        // The wording is the same in the three rows, so the text gives away no more than the
        // timing does.
        QCOMPARE(answer.value("message"_L1), u"E-mail ou senha incorretos."_s);
        QCOMPARE(PasswordHasher::derivations() - before, 1);
    }

    // A social sign-in counts only with an id_token the provider signed for this client,
    // still valid, for the very address the request names.
    void socialSignInNeedsAGoodIdToken_data()
    {
        QTest::addColumn<QByteArray>("idToken");
        QTest::addColumn<bool>("accepted");
        // Mixed case on purpose: the claims carry the lower-case form, so the accepted rows also
        // show that the comparison ignores case.
        const QString email = u"Nova@Example.com"_s;
        const QJsonObject good = claimsFor(email.toLower());
        // Signs a copy of the good claims with a single claim replaced, or removed when the value
        // is Undefined. The signature is therefore valid and only that claim can decide the
        // outcome.
        const auto with = [&](const char *claim, const QJsonValue &value) {
            QJsonObject claims = good;
            if (value.isUndefined())
                claims.remove(QLatin1String(claim));
            else
                claims.insert(QLatin1String(claim), value);
            return m_provider.sign(claims);
        };
        const QByteArray signedToken = m_provider.sign(good);
        // A signed token reads header.payload.signature, so index 1 is the payload, still in its
        // encoded form.
        const QByteArray payload = signedToken.split('.').at(1);
        const QByteArray unsignedHeader =
            QByteArray(R"({"alg":"none","kid":"test-key"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);

        QTest::newRow("good") << signedToken << true;
        QTest::newRow("audience among several") << with("aud", QJsonArray{u"outro"_s, QString::fromLatin1(clientId)}) << true;
        QTest::newRow("no id_token") << QByteArray() << false;
        QTest::newRow("not a token") << QByteArray("abc") << false;
        QTest::newRow("signed by another key") << TestIdTokens().sign(good) << false;
        QTest::newRow("unknown key id") << m_provider.sign(good, "other-key") << false;
        // The trailing dot leaves the signature empty, the form a token with "alg" set to "none"
        // takes.
        QTest::newRow("unsigned") << unsignedHeader + '.' + payload + '.' << false;
        // Header and signature come from the good token, but that signature was made over a
        // different payload.
        QTest::newRow("payload swapped") << signedToken.split('.').at(0) + '.'
                                                + with("email", u"outra@example.com"_s).split('.').at(1) + '.'
                                                + signedToken.split('.').at(2)
                                         << false;
        QTest::newRow("another client") << with("aud", u"outro-cliente"_s) << false;
        QTest::newRow("another issuer") << with("iss", u"https://idp.example"_s) << false;
        QTest::newRow("expired") << with("exp", QDateTime::currentSecsSinceEpoch() - 3600) << false;
        QTest::newRow("no expiry") << with("exp", QJsonValue::Undefined) << false;
        QTest::newRow("e-mail not verified") << with("email_verified", false) << false;
        QTest::newRow("another e-mail") << with("email", u"outra@example.com"_s) << false;
    }

    void socialSignInNeedsAGoodIdToken()
    {
        QFETCH(QByteArray, idToken);
        QFETCH(bool, accepted);
        const QString email = u"Nova@Example.com"_s;
        const QJsonObject answer = socialSignIn(email, idToken);
        QCOMPARE(answer.value("status"_L1).toString(), accepted ? u"ok"_s : u"error"_s);
        QCOMPARE(answer.contains("token"_L1), accepted);
        // Asks the store directly, since a refusal must not leave an account behind. The address
        // is looked up in lower case, the form in which it is stored.
        const bool exists = m_store->value(u"SELECT 1 FROM users WHERE email = ?"_s, {email.toLower()}).isValid();
        QCOMPARE(exists, accepted);
        if (accepted) {
            QCOMPARE(answer.value("user"_L1).toObject().value("email"_L1).toString(), email.toLower());
            // The next row must start without this account; otherwise a refused sign-in would find
            // the row left by an accepted one and the check on exists would fail.
            m_store->exec(u"DELETE FROM users WHERE email = ?"_s, {email.toLower()});
        }
    }

    // Tokens are kept only as digests: the database alone signs nobody in.
    void tokensAreStoredAsDigests()
    {
        const QJsonObject answer = call(u"loginUser"_s, {{u"email"_s, u"conta@example.com"_s}, {u"password"_s, u"certa-123"_s}});
        const QString token = answer.value("token"_L1).toString();
        // Base64 carries 6 bits a character, and 256 / 6 is 42.7, hence 43 characters without
        // padding, or 44 with it.
        QVERIFY(token.size() >= 43); // 256 bits in Base64
        // The digest is taken over the token's text as the client receives it, not over the bytes
        // it decodes to, and is compared in hex.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(m_store->value(u"SELECT email FROM sessions WHERE token_hash = ?"_s, {digest}).toString(), u"conta@example.com"_s);
        QVERIFY(!m_store->value(u"SELECT 1 FROM sessions WHERE token_hash = ?"_s, {token}).isValid());
    }
};

QTEST_GUILESS_MAIN(TestDevServerAccounts)
#include "tst_devserveraccounts.moc"
