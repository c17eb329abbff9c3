/*
 * Drives ContentService over loopback HTTP and checks what it sends, which replies it accepts and
 * how it classes each failure. A test scripts a peer, points a service at that peer's base URL,
 * runs the returned task through finish() and judges the Outcome, so expected errors are compared
 * as data instead of being caught in every test. Answers have to be registered before the request
 * goes out, and the recorded requests are read once the task has ended. The timing tests depend on
 * the peer's delays and the service's limits staying well apart. MessageCapture swaps process-wide
 * logging hooks and puts them back when its scope closes.
 */
#include "models/Media.h"
#include "models/Userdata.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// How a task ended: its value, or the ServiceError it raised, or any other exception's text.
template<class T>
struct Outcome
{
    // Set exactly when the call returned. Tests look at whether the optional is filled, not at
    // what it holds, so an empty byte array or list still counts as success.
    std::optional<T> value;
    std::optional<ServiceError> error;
    // Means something only when value and error are both empty. The text may itself be empty, so
    // it is no test for failure.
    QString otherException;

    // False for a success and for a foreign exception as well, since the kind is read only when a
    // ServiceError was stored.
    bool failedWith(ServiceError::Kind kind) const { return error && error->kind() == kind; }
    // Covers success too, because a test that expects a failure prints this text when the call
    // unexpectedly succeeds.
    QString describe() const
    {
        if (value)
            return u"succeeded"_s;
        // The service's message is substituted last, so a "%1" inside it stays as it is and is not
        // taken for a placeholder.
        if (error)
            return u"ServiceError kind %1, HTTP %2: %3"_s.arg(int(error->kind())).arg(error->httpStatus()).arg(error->message());
        return u"other exception: "_s + otherException;
    }
};

// Runs a synchronous call and reports how it ended.
template<class Call>
auto attempt(Call call) -> Outcome<decltype(call())>
{
    // The result type goes into std::optional, so the call must return a value. Callers wrapping a
    // plain check add ", true" to supply one.
    Outcome<decltype(call())> outcome;
    try {
        outcome.value = call();
    } catch (const ServiceError &error) {
        // Handlers are tried in order, so this one stands before std::exception; a ServiceError
        // that also matched the general handler would lose its kind and HTTP status there.
        outcome.error = error;
    } catch (const std::exception &error) {
        outcome.otherException = QString::fromUtf8(error.what());
    }
    return outcome;
}

// Runs a task to its end and reports how it ended. A watchdog turns a task that never ends
// into a failed run instead of a hang.
template<class T>
Outcome<T> finish(QCoro::Task<T> task)
{
    // Lives on the stack, so returning from finish() cancels it and it cannot fire into a later
    // test. It can fire only while this thread's event loop runs. Its 5 s must stay above the
    // longest wait a test sets up, such as the 1.5 s deadline in repliesAreBounded().
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // qFatal() ends the whole process, so the tests after a hung one do not run either.
    QObject::connect(&watchdog, &QTimer::timeout, [] { qFatal("a service task did not end within 5 s"); });
    watchdog.start(5000);
    // Awaiting inside attempt() makes an exception kept in the task surface where the catch
    // clauses can sort it.
    return attempt([&] { return awaitTask(std::move(task)); });
}

// QJsonObject keeps its keys sorted, so the output does not depend on insertion order and can be
// compared byte for byte.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One catalogue item as the service sends it.
QJsonObject mediaItem(qint64 id)
{
    // Value kinds are mixed: likes_count and user_liked are text, while comments_count and
    // views_count are numbers. A decoder change that accepts only one form breaks every row built
    // from this item.
    QJsonObject item{
        {u"id"_s, id},
        {u"duration"_s, 185000},
        {u"comments_count"_s, 3},
        {u"likes_count"_s, u"40"_s},
        {u"views_count"_s, 1000},
        {u"can_download"_s, 0},
        {u"user_liked"_s, u"false"_s},
        {u"title"_s, u"Item %1"_s.arg(id)},
        {u"type"_s, u"audio"_s},
        {u"stream"_s, u"http://h/%1.mp3"_s.arg(id)},
        {u"lyricsnochords"_s, u"[00:01.00]la la"_s},
    };
    for (int n = 1; n <= 7; ++n) {
        item.insert(u"source%1"_s.arg(n), u"http://h/%1-%2.mp3"_s.arg(id).arg(n));
        item.insert(u"chord%1"_s.arg(n), u"[00:01.00]C%1"_s.arg(n));
    }
    return item;
}

// Wraps the items under "media", the same key the decoding tests ask for. An empty array gives
// {"media":[]}, which is a valid reply with no items.
QByteArray mediaReply(const QJsonArray &items)
{
    return compact({{u"media"_s, items}});
}

// A port on 127.0.0.1 where nothing listens.
quint16 deadPort()
{
    // Port 0 lets the system choose a free port. The number is read before close(), because a
    // server that is not listening reports 0, which is also the value returned here when listen()
    // fails.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A peer that answers every request with "200 OK" and the first bytes of a body it promised
// in full, then goes quiet: the status is known but the reply never completes.
class HalfAnswer
{
public:
    // Handlers run from the event loop of the thread that built this object, so the peer answers
    // only while a test is waiting in finish().
    HalfAnswer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // Emptying the buffer matters little for the answer, but a request may arrive
                    // in several pieces and each raises readyRead. The property on the socket
                    // keeps the answer to one per connection.
                    socket->readAll();
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // Promises 1000 bytes and sends 10, then leaves the socket open. The client is
                    // left waiting for the other 990 with no disconnect to tell it that they will
                    // not come.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 1000\r\n\r\n{\"media\":[");
                });
            }
        });
    }
    QUrl baseUrl() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort())); }

private:
    // Parent of the accepted sockets, so open connections go away together with this object.
    QTcpServer m_server;
};

// Collects every message the program writes while it lives, with our own categories switched
// on at every level (debug included, whatever the logging rules say).
class MessageCapture
{
public:
    // Installing the filter runs it at once over the categories that already exist, so those are
    // switched on too. During that first pass s_previousFilter is still null, because
    // installFilter() has not yet returned the old one.
    MessageCapture()
    {
        s_messages.clear();
        m_previousHandler = qInstallMessageHandler(&capture);
        s_previousFilter = QLoggingCategory::installFilter(&enableOurs);
    }
    ~MessageCapture()
    {
        // Putting the old filter back runs it over all categories again, which undoes the levels
        // forced on here. The saved pointer is cleared only after it has been used.
        QLoggingCategory::installFilter(s_previousFilter);
        s_previousFilter = nullptr;
        qInstallMessageHandler(m_previousHandler);
    }
    QStringList messages() const { return s_messages; }

private:
    static void enableOurs(QLoggingCategory *category)
    {
        // The earlier filter goes first so that other categories keep their normal rules, and the
        // forced levels below are applied last and win.
        if (s_previousFilter)
            s_previousFilter(category);
        const QLatin1StringView name(category->categoryName());
        if (name.startsWith("tonvela"_L1) || name == "default"_L1) {
            for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
                category->setEnabled(type, true);
        }
    }
    // Stands in for the previous handler without calling it, so messages are collected but not
    // printed while a capture lives. The category is put in front of the text, and a search of the
    // list covers both.
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        s_messages.append(QLatin1StringView(context.category) + u": "_s + message);
    }

    // Qt takes plain function pointers for the handler and the filter, so their state has to be
    // static. That allows one live instance at a time: a second would clear the first one's
    // messages and overwrite its saved filter.
    static inline QStringList s_messages;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

// Lets a whole Reply be a column in the table of repliesAreBounded_data(). The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(FakeContentService::Reply)

class TestContentService : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots as tests, in order of declaration. A slot ending in _data is not
    // a test; it fills the table for the slot of the same name, which then runs once per row.
    void envelope_data();
    void envelope();
    void basePathPrefix_data();
    void basePathPrefix();
    void statusRules_data();
    void statusRules();
    void bodyThatIsNotJson_data();
    void bodyThatIsNotJson();
    void decodeList_data();
    void decodeList();
    void backgroundDecodeRunsOffThisThread();
    void actionStatusTests_data();
    void actionStatusTests();
    void nothingListeningIsTransportFailure();
    void stalledReplyFails_data();
    void stalledReplyFails();
    void destroyedRequesterAbortsRequest_data();
    void destroyedRequesterAbortsRequest();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void redirectsStayWithinTheOrigin_data();
    void redirectsStayWithinTheOrigin();
    void emailOrNull();
    void requestBodyIsNeverLogged_data();
    void requestBodyIsNeverLogged();
};

void TestContentService::envelope_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    const QByteArray json = "application/json; charset=utf-8";
    QTest::newRow("anonymous dashboard")
        << u"discover"_s
        << QJsonObject{{u"email"_s, ContentService::emailOrNull(std::nullopt)}, {u"version"_s, u"v2"_s}} << u"POST"_s
        << QByteArray(R"({"data":{"email":"null","version":"v2"}})") << json;
    // The entries go in as email, page, media and are expected back as email, media, page, because
    // the keys are sorted. The page stays the text "0" while media stays the number 12.
    QTest::newRow("capitals kept, numbers stay numbers")
        << u"getTrendingMedia"_s
        << QJsonObject{{u"email"_s, u"a@b.c"_s}, {u"page"_s, u"0"_s}, {u"media"_s, 12}} << u"POST"_s
        << QByteArray(R"({"data":{"email":"a@b.c","media":12,"page":"0"}})") << json;
    QTest::newRow("empty request") << u"update_media_total_views"_s << QJsonObject() << u"POST"_s
                                   << QByteArray(R"({"data":{}})") << json;
    // An entry is passed in on purpose and must leave no trace: the expected body and content type
    // are both empty.
    QTest::newRow("categories list is a bare GET")
        << u"fetch_categories"_s << QJsonObject{{u"ignored"_s, 1}} << u"GET"_s << QByteArray() << QByteArray();
}

void TestContentService::envelope()
{
    QFETCH(QString, endpoint);
    QFETCH(QJsonObject, request);
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    // Qt warns when a POST body comes without a declared type, and then calls it a form.
    QTest::failOnWarning(QRegularExpression(u"content-type missing"_s));

    FakeContentService fake;
    fake.answer(endpoint, QByteArray(R"({"categories":[]})"));
    ContentService service(fake.baseUrl());

    const auto outcome = finish(service.send(endpoint, request));
    QVERIFY2(outcome.value, qPrintable(outcome.describe()));
    QCOMPARE(*outcome.value, QByteArray(R"({"categories":[]})"));

    const auto requests = fake.requests();
    // QCOMPARE leaves the test on a mismatch, so the indexing below is reached only with exactly
    // one recorded request.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, method);
    QCOMPARE(requests[0].path, u"/tonvela/"_s + endpoint);
    QCOMPARE(requests[0].body, body);
    QCOMPARE(requests[0].contentType, contentType);
}

void TestContentService::basePathPrefix_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("path");

    // The base path may be empty, a lone slash, or a prefix with or without a closing slash.
    // Joining must neither double nor drop the slash: "/api/" and "/api" both give
    // "/api/tonvela/discover".
    QTest::newRow("none") << u""_s << u"/tonvela/discover"_s;
    QTest::newRow("root") << u"/"_s << u"/tonvela/discover"_s;
    QTest::newRow("prefix with slash") << u"/api/"_s << u"/api/tonvela/discover"_s;
    QTest::newRow("prefix without slash") << u"/api"_s << u"/api/tonvela/discover"_s;
}

void TestContentService::basePathPrefix()
{
    QFETCH(QString, basePath);
    QFETCH(QString, path);

    FakeContentService fake; // answers only /tonvela/..., so a prefixed request fails: the path is what counts
    fake.answer(u"discover"_s, QByteArray("{}"));
    QUrl base = fake.baseUrl();
    base.setPath(basePath);
    ContentService service(base);

    // The outcome is dropped, but the task is still run to its end so that the peer has received
    // the request before it is counted.
    finish(service.send(u"discover"_s, {{u"version"_s, u"v2"_s}}));
    QCOMPARE(fake.requests().size(), 1);
    QCOMPARE(fake.lastRequest().path, path);
    QCOMPARE(fake.lastRequest().method, u"POST"_s);
}

void TestContentService::statusRules_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");

    const QStringList ordinary = {u"discover"_s, u"loginUser"_s, u"makecomment"_s};
    const QStringList backups = {u"backupmedia"_s, u"syncmedia"_s, u"deletemediabackup"_s};
    for (const QString &endpoint : ordinary + backups) {
        const bool backup = backups.contains(endpoint);
        for (int status : {200, 201, 204, 299, 300, 404, 500}) {
            // Ordinary endpoints accept 200 alone, the three backup endpoints anything from 200 to
            // 299. So 201 succeeds for "backupmedia" and fails for "discover", while 300 fails for
            // both.
            const bool success = status == 200 || (backup && status < 300);
            QTest::addRow("%s %d", qPrintable(endpoint), status) << endpoint << status << success;
        }
    }
}

void TestContentService::statusRules()
{
    QFETCH(QString, endpoint);
    QFETCH(int, status);
    QFETCH(bool, success);

    // A 204 reply has no body in HTTP, so none is scripted. For a backup endpoint that is a
    // success whose value is an empty byte array.
    const QByteArray body = status == 204 ? QByteArray() : QByteArray(R"({"status":"ok"})");
    FakeContentService fake;
    fake.answer(endpoint, {status, body, 0});
    ContentService service(fake.baseUrl());

    const auto outcome = finish(service.send(endpoint, {{u"email"_s, u"a@b.c"_s}}));
    // One request, whatever the status, also shows that a failed call is not sent again.
    QCOMPARE(fake.requests().size(), 1);
    if (success) {
        QVERIFY2(outcome.value, qPrintable(outcome.describe()));
        QCOMPARE(*outcome.value, body);
    } else {
        QVERIFY2(outcome.failedWith(ServiceError::Kind::Status), qPrintable(outcome.describe()));
        QCOMPARE(outcome.error->httpStatus(), status);
    }
}

void TestContentService::bodyThatIsNotJson_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("html") << QByteArray("<html><body>Bad gateway</body></html>");
    QTest::newRow("cut short") << QByteArray(R"({"media":[{"id":1,)");
    QTest::newRow("empty") << QByteArray();
    // Well-formed JSON, but still a Format error, because the top level has to be an object.
    QTest::newRow("a list, not an object") << QByteArray(R"([{"media":[]}])");
}

void TestContentService::bodyThatIsNotJson()
{
    QFETCH(QByteArray, body);

    FakeContentService fake;
    fake.answer(u"fetch_media"_s, body);
    ContentService service(fake.baseUrl());
    const auto sent = finish(service.send(u"fetch_media"_s, {{u"page"_s, u"0"_s}}));
    // send() passes a 200 body on byte for byte without parsing it. The Format error belongs to
    // the decoding step, where parsing, direct decoding and background decoding must all agree.
    QVERIFY2(sent.value, qPrintable(sent.describe()));
    QCOMPARE(*sent.value, body);

    const auto parsed = attempt([&] { return ContentService::parseObject(*sent.value); });
    QVERIFY2(parsed.failedWith(ServiceError::Kind::Format), qPrintable(parsed.describe()));
    const auto decoded = attempt([&] { return ContentService::decodeList(*sent.value, u"media"_s, &Media::listFromJson); });
    QVERIFY2(decoded.failedWith(ServiceError::Kind::Format), qPrintable(decoded.describe()));
    // Here the error arises in background work and must still reach the awaiting caller as a
    // ServiceError, not as some other exception.
    const auto inBackground = finish(ContentService::decodeListInBackground(*sent.value, u"media"_s, &Media::listFromJson));
    QVERIFY2(inBackground.failedWith(ServiceError::Kind::Format), qPrintable(inBackground.describe()));
}

void TestContentService::decodeList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QList<qint64>>("ids");

    const QJsonArray three = {mediaItem(1), mediaItem(2), mediaItem(3)};
    // Builds a reply in which only the middle item is changed. toObject() returns a copy, so the
    // edited object has to be written back, and working on a copy of the array leaves the shared
    // one intact for later rows.
    auto withSecond = [&](auto change) {
        QJsonArray items = three;
        QJsonObject second = items[1].toObject();
        change(second);
        items[1] = second;
        return mediaReply(items);
    };

    QTest::newRow("three good items") << mediaReply(three) << true << QList<qint64>{1, 2, 3};
    QTest::newRow("empty list") << mediaReply({}) << true << QList<qint64>{};
    // One bad item fails the whole list; the good items 1 and 3 are not returned as a partial
    // result.
    QTest::newRow("second lacks duration")
        << withSecond([](QJsonObject &item) { item.remove(u"duration"_s); }) << false << QList<qint64>{};
    QTest::newRow("second has a numeric title")
        << withSecond([](QJsonObject &item) { item.insert(u"title"_s, 5); }) << false << QList<qint64>{};
    QTest::newRow("second is not an object")
        << mediaReply({mediaItem(1), 2, mediaItem(3)}) << false << QList<qint64>{};
    // A missing key is a Format error, unlike the empty list above, which decodes to no items.
    QTest::newRow("no list under the key") << compact({{u"videos"_s, three}}) << false << QList<qint64>{};
    QTest::newRow("key holds an object") << compact({{u"media"_s, mediaItem(1)}}) << false << QList<qint64>{};
}

void TestContentService::decodeList()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    QFETCH(QList<qint64>, ids);

    const auto direct = attempt([&] { return ContentService::decodeList(body, u"media"_s, &Media::listFromJson); });
    const auto background = finish(ContentService::decodeListInBackground(body, u"media"_s, &Media::listFromJson));

    // Both ways of decoding are held to the same expectations, so a difference between them shows
    // up as a failure.
    for (const auto *outcome : {&direct, &background}) {
        if (!decodes) {
            QVERIFY2(outcome->failedWith(ServiceError::Kind::Format), qPrintable(outcome->describe()));
            continue;
        }
        QVERIFY2(outcome->value, qPrintable(outcome->describe()));
        QList<qint64> decodedIds;
        for (const Media &media : *outcome->value)
            decodedIds.append(media.id);
        QCOMPARE(decodedIds, ids);
    }
    if (decodes) {
        QCOMPARE(*background.value, *direct.value);
        // Matching ids would not reveal a lost or altered field. Each decoded item is therefore
        // compared with one decoded by itself from the same JSON, rebuilt from its id.
        for (const Media &media : *direct.value)
            QCOMPARE(media, Media::fromJson(mediaItem(media.id)));
    }
}

void TestContentService::backgroundDecodeRunsOffThisThread()
{
    // A decoder that ignores the JSON and reports the thread it ran on, once per array element, so
    // the single item sent gives a list of one. The pointer is only compared, never followed,
    // since that thread may have ended by then.
    auto decoder = [](const QJsonArray &array) {
        return QList<QThread *>(array.size(), QThread::currentThread());
    };
    const auto outcome = finish(ContentService::decodeListInBackground(mediaReply({mediaItem(1)}), u"media"_s, decoder));
    QVERIFY2(outcome.value, qPrintable(outcome.describe()));
    QCOMPARE(outcome.value->size(), 1);
    QVERIFY(outcome.value->first() != nullptr);
    QVERIFY(outcome.value->first() != QThread::currentThread());
}

void TestContentService::actionStatusTests_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("passesErrorTest");
    QTest::addColumn<bool>("passesOkTest");
    QTest::addColumn<QString>("message");

    // The two checks differ in what they let through. errorTest() refuses only the status "error",
    // while okTest() accepts only "ok", so a missing, different or non-text status passes the
    // first and fails the second.
    QTest::newRow("error") << QByteArray(R"({"status":"error","message":"m"})") << false << false << u"m"_s;
    QTest::newRow("no status") << QByteArray(R"({"message":"m","user":{}})") << true << false << u"m"_s;
    QTest::newRow("ok") << QByteArray(R"({"status":"ok","message":"done"})") << true << true << u"done"_s;
    QTest::newRow("other status") << QByteArray(R"({"status":"failed","message":"n"})") << true << false << u"n"_s;
    QTest::newRow("status not a text") << QByteArray(R"({"status":1})") << true << false << QString();
}

void TestContentService::actionStatusTests()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, passesErrorTest);
    QFETCH(bool, passesOkTest);
    QFETCH(QString, message);

    const QJsonObject object = ContentService::parseObject(body);
    // The comma expression drops whatever the check returns and yields true, giving attempt() a
    // value to store; only an exception counts as a refusal.
    const auto errorTested = attempt([&] { return (ContentService::errorTest(object), true); });
    const auto okTested = attempt([&] { return (ContentService::okTest(object), true); });

    const std::pair<const Outcome<bool> *, bool> cases[] = {{&errorTested, passesErrorTest}, {&okTested, passesOkTest}};
    for (const auto &[outcome, passes] : cases) {
        if (passes) {
            QVERIFY2(outcome->value, qPrintable(outcome->describe()));
        } else {
            QVERIFY2(outcome->failedWith(ServiceError::Kind::Refused), qPrintable(outcome->describe()));
            QCOMPARE(outcome->error->message(), message);
        }
    }
}

void TestContentService::nothingListeningIsTransportFailure()
{
    const quint16 port = deadPort();
    QVERIFY(port != 0);
    ContentService service(QUrl(u"http://127.0.0.1:%1"_s.arg(port)));
    // Covers an ordinary POST, the endpoint sent as GET and one with the wider status rule. None
    // of them may turn a refused connection into anything but a Transport error.
    for (const QString &endpoint : {u"discover"_s, u"fetch_categories"_s, u"backupmedia"_s}) {
        const auto outcome = finish(service.send(endpoint, {{u"email"_s, u"null"_s}}));
        QVERIFY2(outcome.failedWith(ServiceError::Kind::Transport), qPrintable(endpoint + u": "_s + outcome.describe()));
    }
}

// Where a reply stops: before its status line (the fake service waits 1.5 s before answering)
// or after it (the status is 200 but the body never completes).
void TestContentService::stalledReplyFails_data()
{
    QTest::addColumn<bool>("afterStatus");
    QTest::newRow("no answer yet") << false;
    QTest::newRow("body cut short") << true;
}

void TestContentService::stalledReplyFails()
{
    QFETCH(bool, afterStatus);

    FakeContentService fake;
    fake.answer(u"discover"_s, {200, QByteArray("{}"), 1500});
    fake.answer(u"fetch_categories"_s, {200, QByteArray("{}"), 100});
    HalfAnswer half;
    ContentService service(afterStatus ? half.baseUrl() : fake.baseUrl());
    // Lies between the two scripted delays: the 100 ms reply has to get through and the 1500 ms
    // one must not. Moving any of the three numbers means checking the other two and the bounds at
    // the end.
    service.setStallTimeout(300);

    if (!afterStatus) // a reply that is slow but inside the limit still arrives
        QVERIFY2(finish(service.send(u"fetch_categories"_s)).value, "a reply after 100 ms failed a 300 ms stall limit");

    QElapsedTimer clock;
    clock.start();
    const auto outcome = finish(service.send(u"discover"_s, {{u"version"_s, u"v2"_s}}));
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(outcome.failedWith(ServiceError::Kind::Transport), qPrintable(outcome.describe()));
    QCOMPARE(outcome.error->message(), ContentService::timeoutMessage);
    // The lower bound leaves some room below 300 ms for timer inaccuracy. The upper one stays
    // under 1500 ms, when the fake would have answered, so the failure must come from the limit.
    QVERIFY2(elapsed >= 250 && elapsed < 1400, qPrintable(u"failed after %1 ms"_s.arg(elapsed)));
}

void TestContentService::destroyedRequesterAbortsRequest_data()
{
    // Shares the rows of the stall test, and so its "afterStatus" column: both tests need a
    // request caught before and after its status line.
    stalledReplyFails_data();
}

void TestContentService::destroyedRequesterAbortsRequest()
{
    QFETCH(bool, afterStatus);

    FakeContentService fake;
    fake.answer(u"discover"_s, {200, QByteArray("{}"), 1500});
    HalfAnswer half;
    ContentService service(afterStatus ? half.baseUrl() : fake.baseUrl());

    // The QPointer turns null when the object is deleted, which lets the test see afterwards that
    // the deletion took place.
    QPointer<QObject> requester = new QObject;
    // Fires from the event loop that runs inside finish(), so the requester dies 200 ms into a
    // request that is still open.
    QTimer::singleShot(200, [requester] { delete requester.data(); });

    QElapsedTimer clock;
    clock.start();
    const auto outcome = finish(service.send(u"discover"_s, {{u"version"_s, u"v2"_s}}, requester));
    const qint64 elapsed = clock.elapsed();
    // Shows that the deletion came before the task ended; otherwise the failure below would have
    // some other cause.
    QVERIFY(requester.isNull());
    QVERIFY2(outcome.failedWith(ServiceError::Kind::Transport), qPrintable(outcome.describe()));
    // The fake would answer after 1500 ms and the half answer never finishes, so an end before
    // 1400 ms is not the peer's doing.
    QVERIFY2(elapsed < 1400, qPrintable(u"ended after %1 ms, not when its requester went away"_s.arg(elapsed)));
}

// Replies that would hold a screen or the memory for ever: each is cut off, by size as soon as
// it passes the limit (the endless ones never end by themselves), or at the overall deadline
// while it still makes progress.
void TestContentService::repliesAreBounded_data()
{
    QTest::addColumn<FakeContentService::Reply>("reply");
    QTest::addColumn<std::optional<QString>>("failure"); // none: the reply arrives whole

    // Bytes that do not compress: Qt refuses bodies that inflate too much before any limit of ours.
    const auto noise = [](qint64 size) {
        // The buffer starts uninitialised and is filled in 4-byte words, so the size should be a
        // multiple of four: 1 << 20 bytes take 262144 words. Seeding with the size gives the same
        // bytes on every run.
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(size);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        return bytes;
    };
    // Exactly the limit, which must still be accepted. The next row adds a single byte to it and
    // has to fail.
    const QByteArray justUnder = noise(ContentService::replyLimitBytes);
    const std::optional<QString> tooLarge = u"reply larger than 16 MB"_s;
    // (not a type the peer compresses: a compressed trickle would arrive in bursts)
    const QByteArray raw = "application/octet-stream";
    using Reply = FakeContentService::Reply;
    // The first two rows leave the last field of Reply at its default. The three replies that
    // never end are the ones that set it.
    QTest::newRow("just under the limit") << Reply{200, justUnder, 0, raw} << std::optional<QString>();
    QTest::newRow("declared over the limit") << Reply{200, justUnder + 'x', 0, raw} << tooLarge;
    QTest::newRow("endless body") << Reply{200, noise(1 << 20), 0, raw, {}, 0} << tooLarge;
    // The size limit holds for error replies too, and the size message is expected here, not a
    // failure about status 500.
    QTest::newRow("endless error page") << Reply{500, noise(1 << 20), 0, raw, {}, 0} << tooLarge;
    QTest::newRow("trickle for ever") << Reply{200, "{} "_ba, 0, raw, {}, 50} << std::optional(ContentService::timeoutMessage);
}

void TestContentService::repliesAreBounded()
{
    QFETCH(FakeContentService::Reply, reply);
    QFETCH(std::optional<QString>, failure);

    FakeContentService fake;
    fake.answer(u"discover"_s, reply);
    ContentService service(fake.baseUrl());
    service.setStallTimeout(1000); // never reached: every reply keeps coming
    // Comparing an empty optional with a value is false, so the row without a failure is handled
    // here as well. Only the trickle gets the short deadline; the large replies keep the default
    // one.
    if (failure == ContentService::timeoutMessage)
        service.setDeadline(1500);

    QElapsedTimer clock;
    clock.start();
    const auto outcome = finish(service.send(u"discover"_s, {{u"version"_s, u"v2"_s}}));
    const qint64 elapsed = clock.elapsed();
    if (!failure) {
        QVERIFY2(outcome.value, qPrintable(outcome.describe()));
        QCOMPARE(outcome.value->size(), reply.body.size());
        return;
    }
    QVERIFY2(outcome.error, qPrintable(outcome.describe()));
    QCOMPARE(outcome.error->message(), *failure);
    // The stall limit and the deadline report the same message, so only the time tells them apart.
    // An end near 1000 ms would point to the stall limit, one after 1400 ms to the 1500 ms
    // deadline.
    if (*failure == ContentService::timeoutMessage)
        QVERIFY2(elapsed >= 1400, qPrintable(u"failed after %1 ms"_s.arg(elapsed)));
}

// A redirect is followed to the service's own origin only: the request, body and all, is
// never handed to another host, even by a 307 that would have it sent again as it is.
void TestContentService::redirectsStayWithinTheOrigin_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sameOrigin");
    for (int status : {301, 302, 307, 308})
        QTest::addRow("%d to another port", status) << status << false;
    // (301 and 302 turn the request into a GET; Qt's re-sending of a body within the origin
    // on 307 and 308 now and then fails against this peer, whatever the policy)
    for (int status : {301, 302})
        QTest::addRow("%d within the origin", status) << status << true;
}

void TestContentService::redirectsStayWithinTheOrigin()
{
    QFETCH(int, status);
    QFETCH(bool, sameOrigin);

    FakeContentService service, elsewhere; // 127.0.0.1 on two ports: two origins
    const QByteArray moved = "{\"moved\":true}";
    // Both peers can answer the redirect's target, so a client that wrongly followed it to the
    // other port would succeed and be counted there.
    for (FakeContentService *peer : {&service, &elsewhere})
        peer->answer(u"moved"_s, moved);
    const QUrl target = (sameOrigin ? service : elsewhere).baseUrl().resolved(QUrl(u"/tonvela/moved"_s));
    service.answer(u"discover"_s, {status, "{}", 0, "application/json", {{"Location", target.toEncoded()}}});

    ContentService client(service.baseUrl());
    const auto outcome = finish(client.send(u"discover"_s, {{u"email"_s, u"ana@example.com"_s}}));
    // Checked for every row, since a request that stays within the origin must not touch the
    // second peer either.
    QCOMPARE(elsewhere.requests().size(), 0);
    if (sameOrigin) {
        QVERIFY2(outcome.value, qPrintable(outcome.describe()));
        QCOMPARE(*outcome.value, moved);
        // Together with the body above, this shows that the redirect was really followed and its
        // target fetched once.
        QCOMPARE(service.requestsTo(u"moved"_s).size(), 1);
    } else {
        QVERIFY2(outcome.error, qPrintable(outcome.describe()));
    }
}

void TestContentService::emailOrNull()
{
    QCOMPARE(ContentService::emailOrNull(std::nullopt), u"null"_s);
    QCOMPARE(ContentService::emailOrNull(Userdata{u"ana@example.com"_s, u"Ana"_s}), u"ana@example.com"_s);

    // On the wire it is the four-letter text, never a JSON null.
    FakeContentService fake;
    fake.answer(u"getmediatotallikesandcomments"_s, QByteArray("{}"));
    ContentService service(fake.baseUrl());
    const auto outcome = finish(service.send(u"getmediatotallikesandcomments"_s,
                                             {{u"media"_s, 7}, {u"email"_s, ContentService::emailOrNull(std::nullopt)}}));
    QVERIFY2(outcome.value, qPrintable(outcome.describe()));
    const QJsonValue email = fake.lastRequest().data().value(u"email"_s);
    QVERIFY2(email.isString(), fake.lastRequest().body.constData());
    QCOMPARE(email.toString(), u"null"_s);
}

void TestContentService::requestBodyIsNeverLogged_data()
{
    QTest::addColumn<int>("status"); // 0: nothing listens

    QTest::newRow("HTTP 500") << 500;
    QTest::newRow("HTTP 401") << 401;
    // The HTTP exchange succeeds here, so send() returns a value and the refusal appears only when
    // errorTest() reads the body.
    QTest::newRow("refused by the service") << 200;
    QTest::newRow("no service") << 0;
}

void TestContentService::requestBodyIsNeverLogged()
{
    QFETCH(int, status);
    // Contains nothing that JSON would escape, so it stands unchanged in the request body and a
    // plain search finds it there and in the log.
    const QString password = u"Segredo-77x!q"_s;

    FakeContentService fake;
    // For status 0 this answer goes unused, because the service is pointed at a dead port instead
    // of the fake.
    fake.answer(u"loginUser"_s, {status, QByteArray(R"({"status":"error","message":"wrong password"})"), 0});
    const QUrl base = status == 0 ? QUrl(u"http://127.0.0.1:%1"_s.arg(deadPort())) : fake.baseUrl();
    ContentService service(base);

    QStringList messages;
    {
        // The inner scope ends the capture before the messages are judged, so the checks below
        // report through the normal handler again. The list is copied out while the capture is
        // still alive.
        MessageCapture capture;
        const auto outcome = finish(service.send(u"loginUser"_s, {{u"email"_s, u"ana@example.com"_s}, {u"password"_s, password}}));
        if (outcome.value) {
            // Done while capturing, so anything logged during parsing or refusal is searched for
            // the password too.
            const auto judged = attempt([&] { return (ContentService::errorTest(ContentService::parseObject(*outcome.value)), true); });
            QVERIFY2(judged.failedWith(ServiceError::Kind::Refused), qPrintable(judged.describe()));
        }
        // Only the 200 row may yield a value; the error statuses and the dead port must end in a
        // failure.
        QVERIFY2(!outcome.value || status == 200, qPrintable(outcome.describe()));
        messages = capture.messages();
    }
    if (status != 0)
        QVERIFY(fake.lastRequest().body.contains(password.toUtf8())); // it did travel
    for (const QString &message : messages)
        QVERIFY2(!message.contains(password), qPrintable(message));
    // The failure itself is reported, so the capture did see the service's diagnostics.
    if (status != 200)
        QVERIFY2(!messages.filter(u"loginUser"_s).isEmpty(), qPrintable(messages.join(u'\n')));
}

// Supplies main() with a QCoreApplication, whose event loop the timers and sockets need, and no
// GUI. The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestContentService)
#include "tst_contentservice.moc"
