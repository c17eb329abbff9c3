/*
 * Checks the player's model against a fake content service: where the counts come from, how a like
 * is shown and undone, how actions survive the model, and how the autoplay setting is stored.
 * Tests build the model through a shared fixture, then compare its state with what is expected and
 * with the requests the service received. Where answers are scripted, that has to happen before
 * the model is built, because building it with an item already sends requests.
 */
#include "app/Preferences.h"
#include "providers/MediaPlayerModel.h"
#include "providers/ShareFile.h"
#include "service/ActionSender.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The baseline for the counts. Expected values further down, such as 11 after a like or 9 after an
// unlike, are worked out from these 10 likes.
Media song()
{
    Media media;
    media.id = 42;
    media.title = u"Estrada"_s;
    media.commentsCount = 3;
    media.likesCount = 10;
    media.userLiked = false;
    return media;
}

// Members are built in the order written and destroyed in reverse: the server must exist before
// its address is taken, and the service before the sender that works through it. Tests declare the
// fixture before the model, so the model goes first.
struct Fixture
{
    QTemporaryDir dir;
    FakeContentService server;
    ContentService service{server.baseUrl()};
    ActionSender actions{service};
    Preferences preferences{dir.filePath(u"preferences.json"_s)};

    // Lets the reads and writes still under way finish while the stores exist.
    ~Fixture() { QTest::qWait(50); }

    std::unique_ptr<MediaPlayerModel> make(std::optional<Userdata> user, std::optional<Media> media = song())
    {
        return std::make_unique<MediaPlayerModel>(service, actions, preferences, user, media);
    }

    QList<FakeContentService::Request> sent(const QString &endpoint) const { return server.requestsTo(endpoint); }
};

} // namespace

class TestMediaPlayerModel : public QObject
{
    Q_OBJECT

private slots:
    // The fallback values are song()'s own: an answer that is not JSON leaves 10 and 3. Numbers
    // sent as texts are converted, "7" giving 7, while a text in place of the boolean leaves the
    // item not liked and keeps the two counts.
    void countsComeFromTheService_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<qint64>("comments");
        QTest::addColumn<bool>("liked");
        QTest::newRow("numbers") << "{\"total_comments\":5,\"total_likes\":7,\"isLiked\":true}"_ba << 7LL << 5LL
                                 << true;
        QTest::newRow("texts") << "{\"total_comments\":\"5\",\"total_likes\":\"7\",\"isLiked\":false}"_ba << 7LL
                               << 5LL << false;
        // a bad key keeps what was read before it
        QTest::newRow("isLiked not a boolean")
            << "{\"total_comments\":5,\"total_likes\":7,\"isLiked\":\"yes\"}"_ba << 7LL << 5LL << false;
        QTest::newRow("not JSON") << "oops"_ba << 10LL << 3LL << false;
    }

    void countsComeFromTheService()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, likes);
        QFETCH(qint64, comments);
        QFETCH(bool, liked);
        Fixture f;
        f.server.answer(u"getmediatotallikesandcomments"_s, answer);
        f.server.answer(u"update_media_total_views"_s, "{}"_ba);
        auto model = f.make(std::nullopt);
        // A plain comparison does not turn the event loop. It has to stay ahead of the QTRY lines,
        // which do and so let the service's answer in.
        QCOMPARE(model->totalLikes(), 10); // the item's own counts first
        QTRY_COMPARE(f.sent(u"update_media_total_views"_s).size(), 1);
        QTRY_COMPARE(f.sent(u"getmediatotallikesandcomments"_s).size(), 1);
        QTRY_COMPARE(model->totalLikes(), likes);
        QCOMPARE(model->totalComments(), comments);
        QCOMPARE(model->isLiked(), liked);
        const QJsonObject request = f.sent(u"getmediatotallikesandcomments"_s).first().data();
        QCOMPARE(request, (QJsonObject{{u"media"_s, 42}, {u"email"_s, u"null"_s}}));
        QCOMPARE(f.sent(u"update_media_total_views"_s).first().data(), (QJsonObject{{u"media"_s, 42}}));
    }

    void likeThenUnlike()
    {
        Fixture f;
        // A failed count request leaves the item's 10 likes in place, so the sums below, 10 to 11
        // and back to 10, depend on the likes alone.
        f.server.answer(u"getmediatotallikesandcomments"_s, {500, {}, 0});
        f.server.answer(u"likeunlikemedia"_s, "{}"_ba);
        auto model = f.make(Userdata{u"a@x.com"_s, u"Ana"_s});
        awaitTask(model->likePost(u"like"_s));
        QCOMPARE(model->totalLikes(), 11);
        QVERIFY(model->isLiked());
        awaitTask(model->likePost(u"unlike"_s));
        QCOMPARE(model->totalLikes(), 10);
        QVERIFY(!model->isLiked());
        const auto likes = f.sent(u"likeunlikemedia"_s);
        QCOMPARE(likes.size(), 2);
        QCOMPARE(likes[0].data(),
                 (QJsonObject{{u"media"_s, 42}, {u"email"_s, u"a@x.com"_s}, {u"action"_s, u"like"_s}}));
        QCOMPARE(likes[1].data().value(u"action"_s).toString(), u"unlike"_s);
    }

    // A like the service does not take is undone; one it takes stays.
    void likeTakenBackWhenNotAccepted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<bool>("liked");
        QTest::newRow("like accepted") << 200 << u"like"_s << 11LL << true;
        QTest::newRow("like refused") << 500 << u"like"_s << 10LL << false;
        QTest::newRow("like not delivered") << 0 << u"like"_s << 10LL << false;
        // Starts at 10 and not liked. The unlike shows 9 at once; the refusal gives back 10 and
        // ends as liked, the opposite of the action, though the item began as not liked.
        QTest::newRow("unlike refused") << 403 << u"unlike"_s << 10LL << true;
    }

    void likeTakenBackWhenNotAccepted()
    {
        QFETCH(int, status);
        QFETCH(QString, action);
        QFETCH(qint64, likes);
        QFETCH(bool, liked);
        Fixture f;
        f.server.answer(u"getmediatotallikesandcomments"_s, {500, {}, 0});
        // Status 0 is this table's mark for no answer in time: the service replies after 2000 ms,
        // long after the 300 ms deadline set below.
        if (status == 0)
            f.server.answer(u"likeunlikemedia"_s, {200, "{}"_ba, 2000}); // past the deadline
        else
            f.server.answer(u"likeunlikemedia"_s, {status, "{}"_ba, 0});
        f.service.setDeadline(300);
        auto model = f.make(Userdata{u"a@x.com"_s, u"Ana"_s});
        const qint64 before = action == u"like"_s ? 11 : 9;
        // The task is not awaited until the next check is done, so the count can be read before
        // the service answers. Awaiting it here would show just the final value.
        auto task = model->likePost(action);
        QCOMPARE(model->totalLikes(), before); // shown at once
        awaitTask(std::move(task));
        QCOMPARE(model->totalLikes(), likes);
        QCOMPARE(model->isLiked(), liked);
    }

    void likeWithoutUserIsIgnored()
    {
        Fixture f;
        auto model = f.make(std::nullopt);
        QSignalSpy changed(model.get(), &MediaPlayerModel::changed);
        awaitTask(model->likePost(u"like"_s));
        QCOMPARE(model->totalLikes(), 10);
        QCOMPARE(f.sent(u"likeunlikemedia"_s).size(), 0);
    }

    // A view or a like must reach the service even when the page that sent it closes at once,
    // and the answer arriving afterwards harms nothing.
    void changesOutliveThePage_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("view report") << u"update_media_total_views"_s << QJsonObject{{u"media"_s, 42}};
        QTest::newRow("like") << u"likeunlikemedia"_s
                              << QJsonObject{{u"media"_s, 42}, {u"email"_s, u"a@x.com"_s}, {u"action"_s, u"like"_s}};
    }

    void changesOutliveThePage()
    {
        QFETCH(QString, endpoint);
        QFETCH(QJsonObject, sent);
        Fixture f;
        f.server.answer(endpoint, {200, "{}"_ba, 300}); // a slow service
        QSignalSpy finished(&f.actions, &ActionSender::finished);
        auto model = f.make(Userdata{u"a@x.com"_s, u"Ana"_s}); // sends the view report
        if (endpoint == u"likeunlikemedia"_s)
            model->toggleLike();
        model.reset(); // the page closes right away

        QTRY_COMPARE(f.sent(endpoint).size(), 1);
        QCOMPARE(f.sent(endpoint).first().data(), sent);
        // The exchange ran to its end: the service's answer came back and was taken.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(finished.cbegin(), finished.cend(),
                                             [&](const QList<QVariant> &r) { return r.at(0).toString() == endpoint; }),
                                 5000);
        // The view report goes through the same sender, so results are filtered by endpoint before
        // the success flag in the second argument is checked.
        for (const QList<QVariant> &result : std::as_const(finished))
            if (result.at(0).toString() == endpoint)
                QVERIFY(result.at(1).toBool());
    }

    void actionsEndAtTheirDeadline()
    {
        Fixture f;
        f.server.answer(u"update_media_total_views"_s, {200, "{}"_ba, 2000}); // far too slow
        f.service.setDeadline(100);
        QSignalSpy finished(&f.actions, &ActionSender::finished);
        QElapsedTimer clock;
        clock.start();
        awaitTask(f.actions.send(u"update_media_total_views"_s, {{u"media"_s, 42}}));
        // The bound lies between the 100 ms deadline and the service's 2000 ms delay: wide enough
        // for a slow machine, yet low enough to show that the send did not wait for the answer.
        QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
    }

    void autoPlaySetting()
    {
        Fixture f;
        auto model = f.make(std::nullopt, std::nullopt);
        QTRY_VERIFY(model->autoPlay()); // absent means on
        awaitTask(model->setMediaAutoPlay(false));
        // A new Preferences on the same path does not share the first one's state, so finding
        // false there shows that the value reached the file before the awaited call ended.
        QCOMPARE(awaitTask(Preferences(f.preferences.path()).getBool(u"set_auto_play_media"_s)), std::optional(false));
        Preferences reread(f.preferences.path());
        MediaPlayerModel later(f.service, f.actions, reread, std::nullopt, std::nullopt);
        QTRY_VERIFY(!later.autoPlay());
    }

    void shareText()
    {
        QCOMPARE(ShareFile::shareText(u"Estrada"_s, u"http://loja"_s),
                 u"Cante  Estrada\nAtravés Tonvela Baixe o App agora em:  http://loja"_s);
        QCOMPARE(ShareFile::shareSubject(u"Estrada"_s), u"Cante  Estrada"_s);
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The moc include below must
// stay, because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestMediaPlayerModel)
#include "tst_mediaplayermodel.moc"
