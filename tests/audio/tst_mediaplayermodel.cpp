#include "app/Preferences.h"
#include "providers/MediaPlayerModel.h"
#include "providers/ShareFile.h"
#include "service/ContentService.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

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

struct Fixture
{
    QTemporaryDir dir;
    FakeContentService server;
    ContentService service{server.baseUrl()};
    Preferences preferences{dir.filePath(u"preferences.json"_s)};

    // Lets the reads and writes still under way finish while the stores exist.
    ~Fixture() { QTest::qWait(50); }

    std::unique_ptr<MediaPlayerModel> make(std::optional<Userdata> user, std::optional<Media> media = song())
    {
        return std::make_unique<MediaPlayerModel>(service, preferences, user, media);
    }

    QList<FakeContentService::Request> sent(const QString &endpoint) const { return server.requestsTo(endpoint); }
};

} // namespace

class TestMediaPlayerModel : public QObject
{
    Q_OBJECT

private slots:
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
        f.server.answer(u"getmediatotallikesandcomments"_s, {500, {}, 0});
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

    void likeWithoutUserIsIgnored()
    {
        Fixture f;
        auto model = f.make(std::nullopt);
        QSignalSpy changed(model.get(), &MediaPlayerModel::changed);
        awaitTask(model->likePost(u"like"_s));
        QCOMPARE(model->totalLikes(), 10);
        QCOMPARE(f.sent(u"likeunlikemedia"_s).size(), 0);
    }

    void autoPlaySetting()
    {
        Fixture f;
        auto model = f.make(std::nullopt, std::nullopt);
        QTRY_VERIFY(model->autoPlay()); // absent means on
        awaitTask(model->setMediaAutoPlay(false));
        QCOMPARE(awaitTask(Preferences(f.preferences.path()).getBool(u"set_auto_play_media"_s)), std::optional(false));
        Preferences reread(f.preferences.path());
        MediaPlayerModel later(f.service, reread, std::nullopt, std::nullopt);
        QTRY_VERIFY(!later.autoPlay());
    }

    void shareText()
    {
        QCOMPARE(ShareFile::shareText(u"Estrada"_s, u"http://loja"_s),
                 u"Cante  Estrada\nAtravés Tonvela Baixe o App agora em:  http://loja"_s);
        QCOMPARE(ShareFile::shareSubject(u"Estrada"_s), u"Cante  Estrada"_s);
    }
};

QTEST_GUILESS_MAIN(TestMediaPlayerModel)
#include "tst_mediaplayermodel.moc"
