// The demo service's sign-in, run in-process (its server on a free port of 127.0.0.1) so that
// the work behind each answer can be seen.

#include "AccountsApi.h"
#include "DevServer.h"
#include "PasswordHasher.h"
#include "Store.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;

class TestDevServerAccounts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<AccountsApi> m_accounts;
    std::thread m_listener;
    QUrl m_base;

    QJsonObject call(const QString &endpoint, const QJsonObject &data)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(m_base.resolved(QUrl(u"/tonvela/"_s + endpoint)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(
            network.post(request, QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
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
        m_accounts->install(*m_server);
        const int port = m_server->bind(u"127.0.0.1"_s, 0);
        QVERIFY(port > 0);
        m_base = QUrl(u"http://127.0.0.1:%1"_s.arg(port));
        m_listener = std::thread([this] { m_server->listen(); });

        QCOMPARE(call(u"registerUser"_s, {{u"email"_s, u"conta@example.com"_s}, {u"name"_s, u"Conta"_s},
                                          {u"password"_s, u"certa-123"_s}})
                     .value("status"_L1),
                 u"ok"_s);
        // An account made by a social sign-in has no password.
        QCOMPARE(call(u"loginUser"_s, {{u"email"_s, u"social@example.com"_s}, {u"type"_s, u"google"_s}})
                     .value("status"_L1),
                 u"ok"_s);
    }

    void cleanupTestCase()
    {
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
        const int before = PasswordHasher::derivations();
        const QJsonObject answer = call(u"loginUser"_s, {{u"email"_s, email}, {u"password"_s, password}});
        QCOMPARE(answer.value("status"_L1), u"error"_s);
        QCOMPARE(answer.value("message"_L1), u"E-mail ou senha incorretos."_s);
        QCOMPARE(PasswordHasher::derivations() - before, 1);
    }
};

QTEST_GUILESS_MAIN(TestDevServerAccounts)
#include "tst_devserveraccounts.moc"
