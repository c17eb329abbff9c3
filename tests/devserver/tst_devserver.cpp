// End-to-end tests of the demo content service: the real tonvela-devserver runs on a free
// port of 127.0.0.1 with a fresh data folder, and the program's own ContentService and
// records talk to it.

#include "database/SQLiteDbProvider.h"
#include "models/Categories.h"
#include "models/LiveStreams.h"
#include "models/Media.h"
#include "models/Playlists.h"
#include "models/Userdata.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"
#include "support/AwaitTask.h"
#include "support/DevServerProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Bounds both the raw requests made by http() and, as the stall timeout, those sent through
// ContentService, so a server that hangs fails a test instead of blocking the run.
constexpr int requestLimitMs = 10000;
// Doubles as the id of the newest track: the tests expect the first of the latest audios to have
// id 36 and load that track's comments by the same number.
constexpr int seedAudioCount = 36;

// What a raw request came back with. A result still holding these defaults means no answer arrived
// within requestLimitMs.
struct HttpResult
{
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
    // Stays -1 when the request timed out. A finished reply without the header gives 0, because an
    // invalid QVariant converts to 0.
    qint64 contentLength = -1;
};

// Sends one request outside ContentService and blocks in a local event loop until it finishes.
// Refusals do not throw here: a 400 or 416 comes back as a plain status with its body, which the
// range and malformed-body tests depend on. Nothing is added for the signed-in user, so a caller
// that needs a token passes the Authorization header itself.
HttpResult http(const QUrl &url, const QByteArray &verb, const QByteArray &body = {},
                const QList<std::pair<QByteArray, QByteArray>> &headers = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Declared after the manager and therefore destroyed before it. The manager is the reply's
    // parent and would otherwise delete it first, leaving this pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is also the timer's context object, so a timer still pending when the function
    // returns is dropped together with the loop instead of calling into a dead object.
    QTimer::singleShot(requestLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    HttpResult result;
    // Reached when the timer ended the loop. The status stays 0, which matches none of the
    // statuses the tests expect.
    if (!reply->isFinished())
        return result;
    // A connection that fails before any HTTP answer has no such attribute and also ends up as 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentRange = reply->rawHeader("Content-Range");
    result.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    return result;
}

// Brings text to the form in which search results are compared: without accents and without case.
// "FORRÓ" and "Forró" both become "forro", and "São João" becomes "sao joao".
QString fold(const QString &text)
{
    QString folded;
    // Form D splits an accented letter into its base letter and a combining mark, "ã" into "a" and
    // a tilde. Dropping the non-spacing marks then leaves the bare letter; without the
    // decomposition "ã" would be a single letter and pass through unchanged.
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

// The form comment texts have on the wire, both when sent and when loaded again. The text goes
// through UTF-8 first, so characters such as "♪" survive.
QString base64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The tagged lines of a chord or lyric text: tag and text, in order.
QList<std::pair<QString, QString>> taggedLines(const QString &text)
{
    // Accepts two or three decimals. "[00:12.50]//" gives the tag "[00:12.50]" and the text "//";
    // a line that does not begin with such a tag is skipped. Being static, the pattern is compiled
    // once for all calls.
    static const QRegularExpression tag(u"^(\\[\\d\\d:\\d\\d\\.\\d\\d\\d?\\])(.*)$"_s);
    QList<std::pair<QString, QString>> lines;
    for (const QString &line : text.split(u'\n')) {
        const auto match = tag.match(line);
        if (match.hasMatch())
            lines.append({match.captured(1), match.captured(2)});
    }
    return lines;
}

// Streams and chords of the transpositions an item has, from -4 to +3.
QList<std::pair<QString, QString>> variantsOf(const Media &m)
{
    // The item's own key, streamUrl with chord, sits in the middle between -1 and +1.
    const QList<std::pair<QString, QString>> all = {
        {m.stream_url_minus_four, m.chord_minus_four}, {m.stream_url_minus_three, m.chord_minus_three},
        {m.stream_url_minus_two, m.chord_minus_two},   {m.stream_url_minus_one, m.chord_minus_one},
        {m.streamUrl, m.chord},                        {m.stream_url_plus_one, m.chord_plus_one},
        {m.stream_url_plus_two, m.chord_plus_two},     {m.stream_url_plus_three, m.chord_plus_three},
    };
    QList<std::pair<QString, QString>> present;
    for (const auto &variant : all) {
        // The stream decides alone whether a transposition exists. One that has a stream but an
        // empty chord text is still returned, so the chord checks see it.
        if (!variant.first.isEmpty())
            present.append(variant);
    }
    return present;
}

// Waits for a database future and hands out its value. The wait blocks the thread without running
// an event loop, unlike http().
template<class T>
T finished(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}

// QFuture<void> has no result to return, so it needs an overload of its own; being no template, it
// is preferred over the one above.
void finished(QFuture<void> future)
{
    future.waitForFinished();
}

} // namespace

// One server process and one data folder serve the whole run, and Qt Test calls the slots in the
// order they are declared. Accounts, comments, likes and view counts left by one test are
// therefore there for the next. Tests that sign up use e-mail addresses of their own, and tests of
// counters compare against a value read beforehand or use a track without comments.
class TestDevServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    // Follows m_data so that it is destroyed before the folder the server works in is removed.
    DevServerProcess m_server;
    std::unique_ptr<ContentService> m_service;
    // Milliseconds until the first start was ready; negative until then, and after a start that
    // failed.
    qint64 m_freshStartMs = -1;
    QHash<QString, QString> m_tokens; // by e-mail

    // Sends as the user whose token m_service holds and parses the answer. A request refused with
    // an HTTP error surfaces as a ServiceError; a refusal sent as an ordinary answer with status
    // "error" comes back as an object, and the caller has to pass it to errorTest or okTest to
    // notice.
    QJsonObject call(const QString &endpoint, const QJsonObject &request = {})
    {
        return ContentService::parseObject(awaitTask(m_service->send(endpoint, request)));
    }

    // Leaves the answer as bytes, since decodeList takes the body together with a key. The
    // dashboard test decodes one body this way under seven different keys.
    QByteArray callBody(const QString &endpoint, const QJsonObject &request = {})
    {
        return awaitTask(m_service->send(endpoint, request));
    }

    // Every page of a paged list until an empty one (at most 20 pages).
    QList<Media> allPages(const QString &endpoint, QJsonObject request, QList<int> *pageSizes = nullptr)
    {
        QList<Media> items;
        // The cap ends the loop even if the server ignored the page number and kept sending the
        // same items. At ten items a page it leaves room for 200, well above the 42 the catalogue
        // can have.
        for (int page = 0; page < 20; ++page) {
            // insert() replaces the value of the previous round, so the request carries one page
            // number at a time. It is sent as text.
            request.insert("page"_L1, QString::number(page));
            const QList<Media> batch = ContentService::decodeList(callBody(endpoint, request), u"media"_s, &Media::listFromJson);
            // Recorded before the empty page ends the loop, so a completely read list has 0 as its
            // last size: 36 tracks give 10, 10, 10, 6, 0.
            if (pageSizes)
                pageSizes->append(int(batch.size()));
            if (batch.isEmpty())
                break;
            items += batch;
        }
        return items;
    }

    // Maps a link to the file behind it: the URL path, without address and port, is the path below
    // the data folder. path() also decodes percent escapes.
    QString mediaFile(const QString &url) const
    {
        return m_data.path() + QUrl(url).path();
    }

    // Registers and signs in; the requests that follow carry the new user's token.
    Userdata signUp(const QString &email, const QString &password)
    {
        // Must be called with an address that is not registered yet: a second registration is
        // answered with status "error", and errorTest turns that into an exception that ends the
        // test.
        const QJsonObject registered = call(u"registerUser"_s, {{u"email"_s, email}, {u"name"_s, u"Cantora Teste"_s},
                                                                {u"password"_s, password}});
        ContentService::errorTest(registered);
        // Registering alone is not enough here, because the token is taken from the sign-in
        // answer.
        const QJsonObject login = call(u"loginUser"_s, {{u"email"_s, email}, {u"password"_s, password}});
        ContentService::errorTest(login);
        const Userdata user = Userdata::fromJson(login.value("user"_L1).toObject());
        m_tokens.insert(user.email, login.value("token"_L1).toString());
        // Replaces the token of whoever was signed in before. A test that registers a second user
        // has to call actAs() to go on as the first.
        actAs(user);
        return user;
    }

    // Works for users that came from signUp(); for others the lookup yields an empty string and
    // the requests go out without a valid token.
    void actAs(const Userdata &user) { m_service->setAuthToken(m_tokens.value(user.email)); }

    // The HTTP status a refused request was answered with; 200 when it was not refused.
    int statusOf(const QString &endpoint, const QJsonObject &request)
    {
        // Looks at the HTTP level alone. Success is reported as 200 even if the server sent 201,
        // and an answer whose body says status "error" also counts as not refused.
        try {
            callBody(endpoint, request);
            return 200;
        } catch (const ServiceError &error) {
            return error.httpStatus();
        }
    }

    // Looks for the program in PATH. The number of videos the tests expect follows from this, so
    // it differs between machines.
    static bool hasVideoEncoder()
    {
        return !QStandardPaths::findExecutable(u"gst-launch-1.0"_s).isEmpty();
    }

    // The MP4, HLS, DASH and direct-link items need the encoder; the YouTube and the
    // unsupported one do not.
    static int seedVideoCount() { return hasVideoEncoder() ? 6 : 2; }

private slots:
    // Qt Test runs this before the first test and skips all tests if it fails, so they can take a
    // running server and a set m_service for granted.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QString error;
        // A negative result means the server did not come up; the reason is then in error.
        m_freshStartMs = m_server.start(m_data.path(), &error);
        QVERIFY2(m_freshStartMs >= 0, qPrintable(error));
        qInfo("fresh data folder: ready in %lld ms", m_freshStartMs);
        QVERIFY2(m_freshStartMs < 10000, "generating the catalogue took 10 s or more");
        // Created here and not with the class because the server's address is known only after the
        // start.
        m_service = std::make_unique<ContentService>(m_server.base());
        m_service->setStallTimeout(requestLimitMs);
    }

    // Ends the process while its data folder still exists; the folder goes away later with the
    // test object.
    void cleanupTestCase() { m_server.stop(); }

    // All sections come from a single answer, each decoded under its own key by the same functions
    // the program uses, so a field the program cannot read shows up here.
    void dashboardDecodesAllSections()
    {
        // Requests that belong to no signed-in user carry the text "null" as e-mail, not a JSON
        // null.
        const QByteArray body = callBody(u"discover"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}});
        const auto categories = ContentService::decodeList(body, u"categories"_s, &Categories::listFromJson);
        const auto live = ContentService::decodeList(body, u"livestreams"_s, &LiveStreams::listFromJson);
        const auto slider = ContentService::decodeList(body, u"slider_media"_s, &Media::listFromJson);
        const auto latestVideos = ContentService::decodeList(body, u"latest_videos"_s, &Media::listFromJson);
        const auto latestAudios = ContentService::decodeList(body, u"latest_audios"_s, &Media::listFromJson);
        const auto trendingVideos = ContentService::decodeList(body, u"trending_videos"_s, &Media::listFromJson);
        const auto trendingAudios = ContentService::decodeList(body, u"trending_audios"_s, &Media::listFromJson);

        QCOMPARE(categories.size(), 6);
        QCOMPARE(categories.first().name, u"Gospel"_s);
        // The same ten items that the "Gospel, all" row of categoryFiltering expects when it pages
        // through the category.
        QCOMPARE(categories.first().mediaCount, qint64(10));
        QVERIFY(live.size() >= 2);
        QVERIFY(!slider.isEmpty());
        QCOMPARE(latestAudios.size(), 10);
        QCOMPARE(trendingAudios.size(), 10);
        QCOMPARE(latestAudios.first().id, qint64(seedAudioCount)); // the newest track
        // No exact number, since the catalogue holds six videos or two depending on the encoder.
        QVERIFY(!latestVideos.isEmpty());
        for (const Media &m : latestAudios + trendingAudios)
            QCOMPARE(m.mediaType, u"audio"_s);
        for (const Media &m : latestVideos + trendingVideos)
            QCOMPARE(m.mediaType, u"video"_s);
        // Compares neighbours, hence the start at 1. Equal counts are allowed: 50, 50, 40 passes,
        // 40, 50 does not.
        for (qsizetype i = 1; i < trendingAudios.size(); ++i)
            QVERIFY(*trendingAudios[i - 1].viewsCount >= *trendingAudios[i].viewsCount);

        // The pictures the dashboard shows are real PNG files.
        const HttpResult thumbnail = http(QUrl(categories.first().thumbnail), "GET");
        QCOMPARE(thumbnail.status, 200);
        // The four bytes that open the PNG signature. The hex escape ends after 89 because "P" is
        // no hex digit.
        QVERIFY(thumbnail.body.startsWith("\x89PNG"));
    }

    // The dashboard is answered from memory between changes, and a change shows at once.
    void dashboardShowsChangesAtOnce()
    {
        // value(0) gives a default item for an empty list, where first() would read out of range.
        const auto newestAudio = [&] {
            const QByteArray body = callBody(u"discover"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}});
            return ContentService::decodeList(body, u"latest_audios"_s, &Media::listFromJson).value(0);
        };
        // This request leaves a finished dashboard in the server's memory. The view counted next
        // has to invalidate it; otherwise the second request would still report the old number,
        // for example 40 where 41 is expected.
        const Media before = newestAudio();
        QVERIFY(before.viewsCount);
        call(u"update_media_total_views"_s, {{u"media"_s, before.id}});
        const Media after = newestAudio();
        // Makes sure the two counts belong to the same track. The section is ordered by id, so a
        // new view cannot change which one comes first.
        QCOMPARE(after.id, before.id);
        QCOMPARE(after.viewsCount.value_or(-1), *before.viewsCount + 1);
    }

    void everyAudioItemDecodes()
    {
        const QList<Media> audio = allPages(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                               {u"media_type"_s, u"audio"_s}});
        QCOMPARE(audio.size(), seedAudioCount);

        // How many items have a given number of keys, counted in the loop and checked after it.
        QMap<int, int> itemsByVariantCount;
        for (const Media &m : audio) {
            QCOMPARE(m.mediaType, u"audio"_s);
            // The optional is tested before it is dereferenced, so an item without a duration
            // fails the check instead of being read.
            QVERIFY(m.duration && *m.duration >= 30000 && *m.duration <= 60000);
            const auto variants = variantsOf(m);
            ++itemsByVariantCount[int(variants.size())];
            // Every track must have its own key. An item with a single variant can therefore have
            // no other than that one.
            QVERIFY2(!m.streamUrl.isEmpty(), qPrintable(m.title));

            // Sets drop duplicates. Two transpositions sharing a recording or a chord sheet would
            // make a set smaller than the list of variants, for example seven entries against
            // eight.
            QSet<QString> streams;
            QSet<QString> chordSheets;
            const auto lyricLines = taggedLines(m.lyrics);
            for (const auto &[stream, chords] : variants) {
                streams.insert(stream);
                chordSheets.insert(chords);
                // Chord and lyric texts carry the same time tags, line for line.
                const auto chordLines = taggedLines(chords);
                // Has to come before the loop: QCOMPARE leaves the test on a mismatch, so the
                // index below stays inside both lists.
                QCOMPARE(chordLines.size(), lyricLines.size());
                for (qsizetype i = 0; i < chordLines.size(); ++i)
                    QCOMPARE(chordLines[i].first, lyricLines[i].first);
                // The first and the last tagged line of a chord sheet hold just "//" where the
                // others may hold chords.
                QCOMPARE(chordLines.first().second, u"//"_s);
                QCOMPARE(chordLines.last().second, u"//"_s);
            }
            // Each transposition is its own recording with its own chord names.
            QCOMPARE(streams.size(), variants.size());
            QCOMPARE(chordSheets.size(), variants.size());
        }
        // Most items have all eight keys; a few only their own, or their own and +1.
        QCOMPARE(itemsByVariantCount.value(8), 31);
        // The three numbers add up to 36, the number of tracks checked above, so no item can have
        // a different count of keys without one of these comparisons failing.
        QCOMPARE(itemsByVariantCount.value(1), 3);
        QCOMPARE(itemsByVariantCount.value(2), 2);
        // With the own key already ensured, the second of two variants must be the one a semitone
        // up, not some other transposition.
        for (const Media &m : audio) {
            if (variantsOf(m).size() == 2)
                QVERIFY(!m.stream_url_plus_one.isEmpty());
        }
    }

    // A null mediaType stands for an endpoint that takes no media_type. The test asks isNull(), so
    // the column must hold QString() and not an empty text.
    void pagedListsMatchTheSeed_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("mediaType");
        QTest::newRow("newest tracks") << u"fetch_media"_s << u"audio"_s;
        QTest::newRow("newest videos") << u"fetch_media"_s << u"video"_s;
        QTest::newRow("most played") << u"getTrendingMedia"_s << QString();
    }

    // Reads each list to its end and checks size, paging, order and uniqueness together.
    void pagedListsMatchTheSeed()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, mediaType);
        QJsonObject request{{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}};
        if (!mediaType.isNull())
            request.insert("media_type"_L1, mediaType);
        QList<int> pageSizes;
        const QList<Media> items = allPages(endpoint, request, &pageSizes);

        const int videos = seedVideoCount();
        // Without a media type the list mixes both kinds: 36 + 6 = 42 items with the encoder, 36 +
        // 2 = 38 without.
        const int expected = mediaType == "audio"_L1 ? seedAudioCount : mediaType == "video"_L1 ? videos : seedAudioCount + videos;
        QCOMPARE(items.size(), expected);
        // Pages hold ten items. The tracks fill the first page, while the videos, at most six, fit
        // on it entirely.
        QCOMPARE(pageSizes.first(), std::min(expected, 10));
        // Shows that the list ended by itself and was not cut off by the page limit of allPages().
        QCOMPARE(pageSizes.last(), 0);
        QSet<qint64> ids;
        for (qsizetype i = 0; i < items.size(); ++i) {
            // An item delivered on two pages enters the set once, so the final size comparison
            // catches pages that overlap.
            ids.insert(items[i].id);
            if (!mediaType.isNull())
                QCOMPARE(items[i].mediaType, mediaType);
            // The first item has no predecessor to compare with, but its id and type still had to
            // be looked at, so the loop starts at 0.
            if (i == 0)
                continue;
            // Ids are unique and must fall strictly; view counts may be equal for neighbours.
            if (endpoint == "fetch_media"_L1)
                QVERIFY2(items[i - 1].id > items[i].id, "newest first");
            else
                QVERIFY2(*items[i - 1].viewsCount >= *items[i].viewsCount, "most viewed first");
        }
        QCOMPARE(ids.size(), items.size());
    }

    // A sub of 0 asks for the whole category. The subcategories column counts those of the
    // category, not of the selection, so the Louvor row expects four items but still three
    // sub-categories.
    void categoryFiltering_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("sub");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("subcategories");
        QTest::newRow("Gospel, all") << 1 << 0 << u"Gospel"_s << 10 << 3;
        QTest::newRow("Gospel, Louvor") << 1 << 11 << u"Gospel"_s << 4 << 3;
        QTest::newRow("Sertanejo, Universitário") << 2 << 22 << u"Sertanejo"_s << 4 << 2;
        QTest::newRow("MPB, no sub-categories") << 3 << 0 << u"MPB"_s << 6 << 0;
        QTest::newRow("Forró") << 5 << 0 << u"Forró"_s << 4 << 0;
        // 21 does not belong to category 1. The answer is an empty list and not an error, and the
        // sub-categories of Gospel still come with it.
        QTest::newRow("sub-category of another category") << 1 << 21 << u"Gospel"_s << 0 << 3;
    }

    // Checks three answers against each other: the filtered items, the sub-categories sent beside
    // them and the total shown in the list of categories.
    void categoryFiltering()
    {
        QFETCH(int, category);
        QFETCH(int, sub);
        QFETCH(QString, name);
        QFETCH(int, expected);
        QFETCH(int, subcategories);
        // The numbers travel as text, as the page number does.
        const QJsonObject request{{u"email"_s, u"null"_s}, {u"sub"_s, QString::number(sub)},
                                  {u"category"_s, QString::number(category)}, {u"version"_s, u"v2"_s}};
        const QList<Media> items = allPages(u"fetch_categories_media"_s, request);
        QCOMPARE(items.size(), expected);
        for (const Media &m : items)
            QCOMPARE(m.category, name);

        // allPages() returns the items and drops the rest of each body, so the first page is
        // requested again to read the sub-categories from it.
        QJsonObject first = request;
        first.insert("page"_L1, u"0"_s);
        const auto subs = ContentService::decodeList(callBody(u"fetch_categories_media"_s, first), u"subcategories"_s,
                                                     &Categories::subcategoryListFromJson);
        QCOMPARE(subs.size(), subcategories);

        // The categories list counts what the category holds.
        if (sub == 0) {
            // Restricted to unfiltered rows because mediaCount covers the whole category: for
            // Gospel it is 10, while the Louvor row expects 4.
            const auto all = ContentService::decodeList(callBody(u"fetch_categories"_s), u"categories"_s,
                                                        &Categories::listFromJson);
            const auto it = std::find_if(all.begin(), all.end(), [&](const Categories &c) { return c.id == category; });
            // Without this check a category absent from the list would lead to dereferencing
            // end().
            QVERIFY(it != all.end());
            QCOMPARE(it->mediaCount, qint64(expected));
        }
    }

    // Queries match titles and category names alike: "forro" and "mpb" give 4 and 6, exactly the
    // sizes those categories have in categoryFiltering.
    void searchIgnoresCaseAndAccents_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("expected");
        QTest::newRow("category without accent") << u"forro"_s << 4;
        QTest::newRow("category in capitals") << u"FORRÓ"_s << 4;
        QTest::newRow("title words") << u"sao joao"_s << 1;
        QTest::newRow("inside words") << u"coracao"_s << 2;
        QTest::newRow("category name") << u"mpb"_s << 6;
        QTest::newRow("nothing") << u"zzzz"_s << 0;
    }

    // Besides the number of results it verifies that each one contains the query, so the right
    // count of wrong items does not pass.
    void searchIgnoresCaseAndAccents()
    {
        QFETCH(QString, query);
        QFETCH(int, expected);
        const QList<Media> results = ContentService::decodeList(
            callBody(u"searchfulltext"_s, {{u"offset"_s, 0}, {u"query"_s, query}, {u"version"_s, u"v2"_s}}), u"media"_s,
            &Media::listFromJson);
        QCOMPARE(results.size(), expected);
        // The words are looked for one by one, so "sao joao" may match in either order and with
        // other words between them.
        const QStringList words = fold(query).split(u' ', Qt::SkipEmptyParts);
        for (const Media &m : results) {
            // The space keeps the end of the title and the start of the category from forming a
            // match that exists in neither.
            const QString haystack = fold(m.title + u' ' + m.category);
            for (const QString &word : words)
                QVERIFY2(haystack.contains(word), qPrintable(m.title));
        }
    }

    // Reads the whole catalogue in two requests and checks that nothing is lost or repeated at the
    // seam.
    void searchPagesByOffset()
    {
        const auto search = [this](const QJsonObject &request) {
            return ContentService::decodeList(callBody(u"searchfulltext"_s, request), u"media"_s, &Media::listFromJson);
        };
        // The empty query matches everything; the first page is larger than 20 so the program offers more.
        const QList<Media> first = search({{u"offset"_s, 0}, {u"query"_s, u""_s}, {u"version"_s, u"v2"_s}});
        QCOMPARE(first.size(), 25);
        // An offset of 1 is what the "number held plus one" rule gives when nothing is held yet,
        // so it must mean the beginning just as 0 does.
        QCOMPARE(search({{u"offset"_s, 1}, {u"query"_s, u""_s}, {u"version"_s, u"v2"_s}}), first);
        // The next page asks with the number held plus one and continues right after it.
        const QList<Media> next = search({{u"query"_s, u""_s}, {u"offset"_s, int(first.size()) + 1}});
        QSet<qint64> ids;
        for (const Media &m : first + next)
            ids.insert(m.id);
        const int total = seedAudioCount + seedVideoCount();
        QCOMPARE(first.size() + next.size(), total);
        // Together with the sum above this excludes both errors: an overlap would lower the number
        // of distinct ids, a gap the sum.
        QCOMPARE(ids.size(), total);
    }

    // Each row gives a Range header and the slice of the file it must produce. In the 416 rows
    // from and length are placeholders, as the test returns before using them.
    void rangeRequests_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("from"); // below 0: from the end of the file
        QTest::addColumn<qint64>("length"); // -1: to the end of the file
        QTest::newRow("whole file") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("first bytes") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(100);
        QTest::newRow("middle") << QByteArray("bytes=1000-1999") << 206 << qint64(1000) << qint64(1000);
        // Relies on the track's file being longer than 50000 bytes; in a shorter one this start
        // would lie past the end and be answered with 416.
        QTest::newRow("resume to the end") << QByteArray("bytes=50000-") << 206 << qint64(50000) << qint64(-1);
        QTest::newRow("past the end") << QByteArray("bytes=999999999-") << 416 << qint64(0) << qint64(0);
        // A last position beyond the file is cut back to its final byte and the request still
        // succeeds; only a start beyond the file is an error.
        QTest::newRow("end beyond the file") << QByteArray("bytes=100-999999999") << 206 << qint64(100) << qint64(-1);
        // Without a first number the value counts from the end. For a file of 60000 bytes this
        // means from = 59900 and a Content-Range of "bytes 59900-59999/60000".
        QTest::newRow("last bytes") << QByteArray("bytes=-100") << 206 << qint64(-100) << qint64(-1);
        // Well formed but asking for zero bytes, so it cannot be satisfied and gets 416, unlike
        // "bytes=-" below, which has no number and is ignored.
        QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 416 << qint64(0) << qint64(0);
        // Several ranges, or a header that does not parse, get the whole file.
        QTest::newRow("two ranges") << QByteArray("bytes=0-99,200-299") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("overlapping ranges") << QByteArray("bytes=0-99,50-150,-10") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("not a range") << QByteArray("bytes=abc") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("other unit") << QByteArray("items=0-5") << 200 << qint64(0) << qint64(-1);
        // Counts as malformed, not as unsatisfiable: the header is ignored and the answer is 200,
        // where a start past the end gets 416.
        QTest::newRow("end before start") << QByteArray("bytes=100-50") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("second range broken") << QByteArray("bytes=0-5,9-3") << 200 << qint64(0) << qint64(-1);
        QTest::newRow("no numbers") << QByteArray("bytes=-") << 200 << qint64(0) << qint64(-1);
    }

    // Compares what the server sends with the same file read directly from the data folder, byte
    // for byte.
    void rangeRequests()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, from);
        QFETCH(qint64, length);
        const QList<Media> latest = allPages(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                                {u"media_type"_s, u"audio"_s}});
        QVERIFY(!latest.isEmpty());
        const QString url = latest.first().downloadUrl;
        QFile file(mediaFile(url));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray whole = file.readAll();
        // A WAV file begins with this marker. It confirms that the link led to a real recording
        // before the comparisons rely on it.
        QVERIFY(whole.startsWith("RIFF"));

        QList<std::pair<QByteArray, QByteArray>> headers;
        // The "whole file" row sends no Range header at all, which is different from sending an
        // empty one.
        if (!range.isEmpty())
            headers.append({"Range", range});
        const HttpResult result = http(QUrl(url), "GET", {}, headers);
        QCOMPARE(result.status, status);
        if (status == 416) {
            // A refused range has no positions to report; the header then gives just the file's
            // full size after the asterisk.
            QCOMPARE(result.contentRange, "bytes */" + QByteArray::number(whole.size()));
            return;
        }
        // Turns a position counted from the end into one from the start, which both mid() and the
        // expected Content-Range need.
        if (from < 0)
            from += whole.size();
        // A length of -1 makes mid() take everything up to the end.
        const QByteArray expected = whole.mid(from, length);
        // Content-Length describes the part sent, 100 for "bytes=0-99", and not the whole file.
        QCOMPARE(result.contentLength, qint64(expected.size()));
        QCOMPARE(result.body.size(), expected.size());
        QVERIFY(result.body == expected);
        if (status == 206) {
            // The last position is inclusive, hence the minus 1: 1000 bytes from position 1000 end
            // at 1999.
            const QByteArray contentRange = "bytes " + QByteArray::number(from) + '-'
                + QByteArray::number(from + expected.size() - 1) + '/' + QByteArray::number(whole.size());
            QCOMPARE(result.contentRange, contentRange);
        }
    }

    // Follows one comment through creating, loading, editing and deleting, with a second user
    // trying the last two in between.
    void commentRoundTrip()
    {
        // The mixed case is deliberate input: the account must come back with the address in lower
        // case.
        const Userdata user = signUp(u"Cantora.Um@Example.com"_s, u"segredo-1"_s);
        QCOMPARE(user.email, u"cantora.um@example.com"_s);
        QCOMPARE(user.name, u"Cantora Teste"_s);
        // The totals "1" and "0" expected below hold because this track starts without comments; a
        // test that commented on it earlier and left its comment would break them.
        const qint64 media = 3;

        const QJsonObject made = call(u"makecomment"_s, {{u"content"_s, base64(u"Que tom lindo! ♪"_s)},
                                                         {u"email"_s, user.email}, {u"media"_s, media}});
        ContentService::okTest(made);
        // total_count is a string in this answer. Comparing QJsonValues checks the type too, so
        // the number 1 would fail.
        QCOMPARE(made.value("total_count"_L1), QJsonValue(u"1"_s));
        // toInteger() gives 0 when the field is absent, which the check on the next line rejects.
        const qint64 id = made.value("comment"_L1).toObject().value("id"_L1).toInteger();
        QVERIFY(id > 0);

        // An id of 0 asks for the newest comments, with no cursor to continue from.
        const auto load = [&] {
            const QJsonObject page = call(u"loadcomments"_s, {{u"id"_s, 0}, {u"media"_s, media}});
            return page.value("comments"_L1).toArray();
        };
        QJsonArray comments = load();
        QCOMPARE(comments.size(), 1);
        QJsonObject comment = comments.first().toObject();
        QCOMPARE(comment.value("id"_L1).toInteger(), id);
        QCOMPARE(comment.value("email"_L1).toString(), user.email);
        QCOMPARE(comment.value("content"_L1).toString(), base64(u"Que tom lindo! ♪"_s));
        // isDouble() is false for an absent key as well as for a number sent as text, so this
        // checks presence and type at once.
        for (const char *key : {"date", "replies", "media_id", "edited"})
            QVERIFY2(comment.value(QLatin1String(key)).isDouble(), key);

        ContentService::okTest(call(u"editcomment"_s, {{u"content"_s, base64(u"Editado"_s)}, {u"id"_s, id},
                                                       {u"email"_s, user.email}, {u"media"_s, media}}));
        comment = load().first().toObject();
        QCOMPARE(comment.value("content"_L1).toString(), base64(u"Editado"_s));

        // Another user may not edit it.
        const Userdata other = signUp(u"outro@example.com"_s, u"segredo-2"_s);
        // signUp() has switched to the second user's token, so this edit carries that user's own
        // valid token and e-mail, and the id alone belongs to someone else.
        try {
            call(u"editcomment"_s, {{u"content"_s, base64(u"Meu agora"_s)}, {u"id"_s, id}, {u"email"_s, other.email},
                                    {u"media"_s, media}});
            QFAIL("another user edited the comment");
        } catch (const ServiceError &error) {
            QCOMPARE(error.httpStatus(), 403);
        }

        // Still sent as the second user. The request names no e-mail, so the refusal can rest on
        // nothing but the token.
        QCOMPARE(statusOf(u"deletecomment"_s, {{u"id"_s, id}, {u"media"_s, media}}), 403);
        // Back to the author, whose delete must succeed where the same request was just refused.
        actAs(user);
        const QJsonObject deleted = call(u"deletecomment"_s, {{u"id"_s, id}, {u"media"_s, media}});
        ContentService::okTest(deleted);
        QCOMPARE(deleted.value("total_count"_L1), QJsonValue(u"0"_s));
        QVERIFY(load().isEmpty());
    }

    // Reads a list of twelve in two steps, ten and two, using the last id received as the cursor
    // for the next request.
    void commentsPageByIdCursor()
    {
        // The newest track carries twelve sample comments.
        const QJsonObject first = call(u"loadcomments"_s, {{u"id"_s, 0}, {u"media"_s, seedAudioCount}});
        const QJsonArray newest = first.value("comments"_L1).toArray();
        QCOMPARE(newest.size(), 10);
        QCOMPARE(first.value("has_more"_L1), QJsonValue(true));
        // Comments come newest first, so the last one of the page has the smallest id held.
        const qint64 oldestHeld = newest.last().toObject().value("id"_L1).toInteger();
        QVERIFY(newest.first().toObject().value("id"_L1).toInteger() > oldestHeld);

        const QJsonObject second = call(u"loadcomments"_s, {{u"id"_s, oldestHeld}, {u"media"_s, seedAudioCount}});
        const QJsonArray older = second.value("comments"_L1).toArray();
        QCOMPARE(older.size(), 2);
        QCOMPARE(second.value("has_more"_L1), QJsonValue(false));
        // The cursor itself is excluded: the second page holds only smaller ids, so no comment
        // appears twice.
        for (const QJsonValue &c : older)
            QVERIFY(c.toObject().value("id"_L1).toInteger() < oldestHeld);

        // Replies use the same cursor in id, while comment names the parent. Comment 1 is part of
        // the sample data and has one reply.
        const QJsonArray replies = call(u"loadreplies"_s, {{u"id"_s, 0}, {u"comment"_s, 1}}).value("comments"_L1).toArray();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().toObject().value("comment_id"_L1).toInteger(), qint64(1));
    }

    void refusedSignIns_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << u"loginUser"_s << u"recusa@example.com"_s << u"errada!!"_s;
        // Uses the password that is valid for the other account, so the address is the only reason
        // for the refusal.
        QTest::newRow("unknown e-mail") << u"loginUser"_s << u"ninguem@example.com"_s << u"certa-123"_s;
        QTest::newRow("e-mail already registered") << u"registerUser"_s << u"recusa@example.com"_s << u"outra-123"_s;
    }

    // These refusals arrive as ordinary answers with status "error", so call() returns them
    // instead of throwing.
    void refusedSignIns()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, email);
        QFETCH(QString, password);
        const QJsonObject registered = call(u"registerUser"_s, {{u"email"_s, u"recusa@example.com"_s},
                                                                {u"name"_s, u"Recusa"_s}, {u"password"_s, u"certa-123"_s}});
        Q_UNUSED(registered); // the first row registers; later rows find the account there
        const QJsonObject answer = call(endpoint, {{u"email"_s, email}, {u"name"_s, u"Recusa"_s}, {u"password"_s, password}});
        QCOMPARE(answer.value("status"_L1).toString(), u"error"_s);
        QVERIFY(!answer.value("message"_L1).toString().isEmpty());
        QVERIFY(!answer.contains("user"_L1));
        // signUp() relies on this conversion to stop at a failed registration or sign-in.
        QVERIFY_THROWS_EXCEPTION(ServiceError, ContentService::errorTest(answer));
    }

    void likesAndViewsAreCounted()
    {
        const Userdata user = signUp(u"curte@example.com"_s, u"segredo-3"_s);
        const qint64 media = 8;
        // Takes the e-mail because isLiked is about this user, while total_likes counts everyone.
        const auto totals = [&] {
            return call(u"getmediatotallikesandcomments"_s, {{u"media"_s, media}, {u"email"_s, user.email}});
        };
        // Used as the baseline, since the sample data may already give the track likes.
        const QJsonObject before = totals();
        QCOMPARE(before.value("isLiked"_L1), QJsonValue(false));
        const qint64 likes = before.value("total_likes"_L1).toInteger();

        call(u"likeunlikemedia"_s, {{u"media"_s, media}, {u"email"_s, user.email}, {u"action"_s, u"like"_s}});
        QCOMPARE(totals().value("total_likes"_L1).toInteger(), likes + 1);
        QCOMPARE(totals().value("isLiked"_L1), QJsonValue(true));
        call(u"likeunlikemedia"_s, {{u"media"_s, media}, {u"email"_s, user.email}, {u"action"_s, u"unlike"_s}});
        // Compares the complete answers, so the unlike must restore the total and the flag and
        // leave the other fields alone.
        QCOMPARE(totals(), before);

        // Finds the track by its title and reads the count from the result. If the search finds
        // nothing it yields -1 both times, and the comparison with viewed + 1 fails.
        const auto views = [&] {
            const auto items = ContentService::decodeList(
                callBody(u"searchfulltext"_s, {{u"offset"_s, 0}, {u"query"_s, u"Maré Mansa"_s}, {u"version"_s, u"v2"_s}}),
                u"media"_s, &Media::listFromJson);
            return items.value(0).viewsCount.value_or(-1);
        };
        const qint64 viewed = views();
        call(u"update_media_total_views"_s, {{u"media"_s, media}});
        QCOMPARE(views(), viewed + 1);
    }

    // The actions on an account's data act for the user of the token they carry: naming
    // another user's e-mail changes nothing of theirs, and without a token nothing is done.
    void accountDataNeedsItsOwnersToken()
    {
        // The owner gets a like, a backup with one playlist and a comment first, so that each
        // refused action would have something to change if it went through.
        const Userdata owner = signUp(u"dona@example.com"_s, u"segredo-7"_s);
        const qint64 media = 9;
        call(u"likeunlikemedia"_s, {{u"media"_s, media}, {u"email"_s, owner.email}, {u"action"_s, u"like"_s}});
        const QJsonArray playlists{QJsonObject{{u"playlistid"_s, 1}, {u"name"_s, u"Dela"_s}, {u"type"_s, u"audio"_s}}};
        // The two lists are JSON texts inside the JSON request, not nested arrays.
        callBody(u"backupmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s},
                                    {u"playlists"_s, QString::fromUtf8(QJsonDocument(playlists).toJson(QJsonDocument::Compact))},
                                    {u"playlistmedia"_s, u"[]"_s}});
        const qint64 comment = call(u"makecomment"_s, {{u"content"_s, base64(u"Minha"_s)}, {u"email"_s, owner.email},
                                                       {u"media"_s, media}})
                                   .value("comment"_L1).toObject().value("id"_L1).toInteger();

        // Each request would succeed with the owner's token. Sent unchanged under other tokens,
        // they show that the token decides and not the e-mail named.
        const QList<std::pair<QString, QJsonObject>> actions = {
            {u"likeunlikemedia"_s, {{u"media"_s, media}, {u"email"_s, owner.email}, {u"action"_s, u"unlike"_s}}},
            {u"backupmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}, {u"playlists"_s, u"[]"_s},
                                {u"playlistmedia"_s, u"[]"_s}}},
            {u"syncmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}}},
            {u"deletemediabackup"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}, {u"itmid"_s, 1}}},
            {u"editcomment"_s, {{u"content"_s, base64(u"Outra"_s)}, {u"id"_s, comment}, {u"email"_s, owner.email},
                                {u"media"_s, media}}},
            {u"deletecomment"_s, {{u"id"_s, comment}, {u"media"_s, media}}},
            {u"deleteaccount"_s, {{u"email"_s, owner.email}}},
        };
        // Signing up leaves this second user's token in place: it is valid but belongs to someone
        // else, which gives 403.
        signUp(u"intrusa@example.com"_s, u"segredo-8"_s);
        for (const auto &[endpoint, request] : actions)
            QVERIFY2(statusOf(endpoint, request) == 403, qPrintable(endpoint));
        // With no token, or one the server did not issue, the sender is unknown and the status is
        // 401 instead of 403.
        m_service->setAuthToken({});
        for (const auto &[endpoint, request] : actions)
            QVERIFY2(statusOf(endpoint, request) == 401, qPrintable(endpoint));
        m_service->setAuthToken(u"not-a-token-anyone-was-given"_s);
        QCOMPARE(statusOf(u"syncmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}}), 401);

        // From here on the owner looks at the data: the like, the playlist and the comment text
        // must be as they were before the refused attempts, and the token must still work because
        // the account was not deleted.
        actAs(owner);
        QCOMPARE(call(u"getmediatotallikesandcomments"_s, {{u"media"_s, media}, {u"email"_s, owner.email}})
                     .value("isLiked"_L1),
                 QJsonValue(true));
        QCOMPARE(call(u"syncmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}}).value("playlists"_L1).toArray().size(), 1);
        const QJsonArray comments = call(u"loadcomments"_s, {{u"id"_s, 0}, {u"media"_s, media}}).value("comments"_L1).toArray();
        QCOMPARE(comments.first().toObject().value("content"_L1).toString(), base64(u"Minha"_s));

        // Deleting the account ends its sessions.
        ContentService::errorTest(call(u"deleteaccount"_s, {{u"email"_s, owner.email}}));
        // m_service still sends the owner's token. It was accepted a moment ago and now counts as
        // unknown, hence 401 and not 403.
        QCOMPARE(statusOf(u"syncmedia"_s, {{u"email"_s, owner.email}, {u"type"_s, u"playlist"_s}}), 401);
    }

    // A social sign-in names an e-mail that nothing proves: without a way to verify its
    // id_token the service refuses it, unless it was told to trust such sign-ins.
    void socialSignInIsTrustedOnlyWhenSaid()
    {
        // The same request goes to both servers, so the different outcome comes from the option
        // alone.
        const QJsonObject request{{u"email"_s, u"social-demo@example.com"_s}, {u"password"_s, u""_s},
                                  {u"name"_s, u"Demo"_s}, {u"type"_s, u"google"_s}};
        const QJsonObject refused = call(u"loginUser"_s, request);
        QCOMPARE(refused.value("status"_L1).toString(), u"error"_s);
        QVERIFY(!refused.contains("token"_L1));

        // A second process on the same data folder, with an address of its own; m_server keeps
        // running without the option.
        DevServerProcess trusting;
        QString error;
        QVERIFY2(trusting.start(m_data.path(), &error, {u"--trust-social-login"_s}) >= 0, qPrintable(error));
        ContentService service(trusting.base());
        // call() goes through m_service and would reach the other server, so the request is sent
        // and parsed by hand.
        const QJsonObject accepted = ContentService::parseObject(awaitTask(service.send(u"loginUser"_s, request)));
        QCOMPARE(accepted.value("status"_L1).toString(), u"ok"_s);
        QVERIFY(!accepted.value("token"_L1).toString().isEmpty());
    }

    // Carries playlists from a local database to the server and back, then checks replacing and
    // deleting the stored copy.
    void backupThenRestoreReturnsTheSameLists()
    {
        const Userdata user = signUp(u"backup@example.com"_s, u"segredo-4"_s);
        const QList<Media> tracks = allPages(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                                {u"media_type"_s, u"audio"_s}});
        QVERIFY(tracks.size() >= 2);

        // The lists as the program keeps them: a full catalogue item and a copy frozen in one key.
        QTemporaryDir local;
        // The folder is declared before the database object, so the database is destroyed before
        // its file is removed.
        SQLiteDbProvider db(local.path() + u"/tonvela_database.db"_s);
        // Each step is waited for before the next begins: the tables must exist before the
        // playlists, and the playlists before their entries.
        finished(db.open());
        finished(db.newPlaylistwithID(1, u"Ensaio"_s, u"audio"_s));
        finished(db.newPlaylistwithID(2, u"Culto"_s, u"audio"_s));
        finished(db.addMediaToPlaylists(tracks[0], 1));
        // A copy in a single key: the +2 recording and chords take the place of the item's own,
        // and the links to the other keys are left empty.
        const Media frozen = Media::mapCurrentPlaylistMedia(tracks[1], tracks[1].stream_url_plus_two, tracks[1].lyrics,
                                                            tracks[1].chord_plus_two);
        finished(db.addMediaToPlaylists(frozen, 2));

        const auto jsonText = [](const QList<QVariantMap> &rows) {
            return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(QVariantList(rows.begin(), rows.end())))
                                         .toJson(QJsonDocument::Compact));
        };
        // Reads the database anew at each call, so the second backup below reflects the playlist
        // removed in between.
        const auto backup = [&] {
            return callBody(u"backupmedia"_s, {{u"email"_s, user.email}, {u"type"_s, u"playlist"_s},
                                               {u"playlists"_s, jsonText(finished(db.getAllPlaylistsMap()))},
                                               {u"playlistmedia"_s, jsonText(finished(db.getAllMediaPlaylistsFiles()))}});
        };
        const auto restore = [&] {
            return call(u"syncmedia"_s, {{u"email"_s, user.email}, {u"type"_s, u"playlist"_s}});
        };
        backup();
        QJsonObject restored = restore();

        QList<Playlists> playlists;
        for (const QJsonValue &value : restored.value("playlists"_L1).toArray())
            playlists.append(Playlists::fromJson(value.toObject()));
        // Compares whole records in order, so a changed name, type or sequence is noticed.
        QCOMPARE(playlists, finished(db.getAllPlaylists()));

        QList<Media> entries;
        for (const QJsonValue &value : restored.value("media"_L1).toArray())
            entries.append(Media::fromBackupJson(value.toObject()));
        QCOMPARE(entries.size(), 2);
        const Media full = entries[0];
        QCOMPARE(full.id, tracks[0].id);
        // The entry must remember which playlist it belongs to; without it the restored items
        // could not be put back into their lists.
        QCOMPARE(full.playlistId, std::optional<qint64>(1));
        QCOMPARE(full.streamUrl, tracks[0].streamUrl);
        QCOMPARE(full.chord_plus_three, tracks[0].chord_plus_three);
        const Media copy = entries[1];
        QCOMPARE(copy.id, frozen.id);
        QCOMPARE(copy.playlistId, std::optional<qint64>(2));
        QCOMPARE(copy.streamUrl, frozen.streamUrl);
        QCOMPARE(copy.chord, frozen.chord);
        QCOMPARE(copy.lyrics, frozen.lyrics);
        // The restored copy must stay frozen: filling in the other keys from the catalogue would
        // turn it back into a full item.
        QCOMPARE(copy.stream_url_plus_one, u""_s);

        // A new backup replaces the old one; forgetting a playlist drops it and its entries.
        db.deletePlaylistsMedia(2);
        db.deletePlaylist(2);
        backup();
        restored = restore();
        // One playlist and one entry show that the backup was replaced; merging it with the old
        // one would still give two of each.
        QCOMPARE(restored.value("playlists"_L1).toArray().size(), 1);
        QCOMPARE(restored.value("media"_L1).toArray().size(), 1);
        // itmid is the playlist's id. This removes it from the server's copy alone; the local
        // database still holds playlist 1.
        callBody(u"deletemediabackup"_s, {{u"email"_s, user.email}, {u"type"_s, u"playlist"_s}, {u"itmid"_s, 1}});
        restored = restore();
        QVERIFY(restored.value("playlists"_L1).toArray().isEmpty());
        QVERIFY(restored.value("media"_L1).toArray().isEmpty());
    }

    // A valid body is an object whose single key "data" holds an object with the fields. The first
    // rows each break one part of that envelope, the later ones a field inside it.
    void malformedBodiesAreRefused_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << u"discover"_s << QByteArray("{\"data\":");
        QTest::newRow("a list") << u"discover"_s << QByteArray("[1,2]");
        QTest::newRow("no envelope") << u"discover"_s << QByteArray("{\"email\":\"null\",\"version\":\"v2\"}");
        QTest::newRow("data not an object") << u"fetch_media"_s << QByteArray("{\"data\":\"page=0\"}");
        QTest::newRow("a key beside data") << u"discover"_s << QByteArray("{\"data\":{\"email\":\"null\"},\"x\":1}");
        QTest::newRow("missing field") << u"fetch_media"_s << QByteArray("{\"data\":{\"email\":\"null\",\"page\":\"0\"}}");
        // The page may come as text, as the other tests send it, but not as a list.
        QTest::newRow("mistyped field") << u"fetch_media"_s
                                        << QByteArray("{\"data\":{\"email\":\"null\",\"page\":[0],\"media_type\":\"audio\"}}");
        QTest::newRow("comment not Base64") << u"makecomment"_s
                                            << QByteArray("{\"data\":{\"content\":\"não é base64\",\"email\":\"a@b.c\",\"media\":1}}");
        // No token is sent with these bodies, yet 400 is expected and not 401: the form of the
        // request is judged before the sender.
        QTest::newRow("backup list not JSON") << u"backupmedia"_s
                                              << QByteArray("{\"data\":{\"email\":\"a@b.c\",\"type\":\"playlist\","
                                                            "\"playlists\":\"[\",\"playlistmedia\":\"[]\"}}");
        QTest::newRow("empty body") << u"loginUser"_s << QByteArray();
    }

    void malformedBodiesAreRefused()
    {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, body);
        // ContentService takes a QJsonObject and could not send broken JSON or an empty body, so
        // the bytes go out directly.
        const HttpResult result = http(m_service->endpointUrl(endpoint), "POST", body);
        QCOMPARE(result.status, 400);
        const QJsonObject answer = QJsonDocument::fromJson(result.body).object();
        QCOMPARE(answer.value("status"_L1).toString(), u"error"_s);
        QVERIFY(!answer.value("message"_L1).toString().isEmpty());

        // ...and the server goes on serving.
        const QByteArray dashboard = callBody(u"discover"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}});
        // A full answer with all six categories shows that the bad body neither ended the process
        // nor disturbed the next request.
        QCOMPARE(ContentService::decodeList(dashboard, u"categories"_s, &Categories::listFromJson).size(), 6);
    }

    // The program's bodies arrive labelled as form data; a realistic backup is far above the
    // 8 KB a form body may have in httplib.
    void largeBodiesAreReadWhateverTheirLabel_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("form") << QByteArray("application/x-www-form-urlencoded");
        QTest::newRow("json") << QByteArray("application/json");
        // The body holds no such boundary. It must be read as it is and not split into parts
        // according to its label.
        QTest::newRow("multipart") << QByteArray("multipart/form-data; boundary=x");
    }

    void largeBodiesAreReadWhateverTheirLabel()
    {
        QFETCH(QByteArray, contentType);
        // The row's name becomes part of the address because accounts outlast a row; with a fixed
        // one the second registration would be refused, and the first backup would no longer be a
        // new one.
        const QString email = u"grande-%1@example.com"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
        signUp(email, u"segredo-6"_s);
        // http() knows nothing of the token in m_service, so the header is built here.
        const QByteArray bearer = "Bearer " + m_tokens.value(email).toLatin1();
        const QString lyrics = u"Letra longa de ensaio, verso após verso. "_s.repeated(50);
        QJsonArray entries;
        // Adds entries until their JSON alone reaches 1 MB. Each carries 2050 characters of
        // lyrics, so this takes several hundred.
        while (QJsonDocument(entries).toJson(QJsonDocument::Compact).size() < 1024 * 1024) {
            // The ids count up from 100000, which keeps them distinct and away from the tracks of
            // the catalogue.
            entries.append(QJsonObject{{u"playlistid"_s, 1}, {u"media"_s, 100000 + entries.size()}, {u"itmhttp"_s, 1},
                                       {u"itmlink"_s, u"http://127.0.0.1/faixa.wav"_s}, {u"itmlyrics"_s, lyrics},
                                       {u"itmchord"_s, u""_s}});
        }
        const QJsonArray playlists{QJsonObject{{u"playlistid"_s, 1}, {u"name"_s, u"Grande"_s}, {u"type"_s, u"audio"_s}}};
        const QJsonObject data{{u"email"_s, email}, {u"type"_s, u"playlist"_s},
                               {u"playlists"_s, QString::fromUtf8(QJsonDocument(playlists).toJson(QJsonDocument::Compact))},
                               {u"playlistmedia"_s, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))}};
        // The "data" envelope that the server insists on has to be added by hand for a raw
        // request.
        const QByteArray body = QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact);
        QVERIFY(body.size() > 1024 * 1024);

        // The user's first backup is created (201); the next one replaces it (200).
        for (const int status : {201, 200}) {
            const HttpResult result = http(m_service->endpointUrl(u"backupmedia"_s), "POST", body,
                                           {{"Content-Type", contentType}, {"Authorization", bearer}});
            QCOMPARE(result.status, status);
            ContentService::okTest(QJsonDocument::fromJson(result.body).object());
        }
        const QJsonArray restored = call(u"syncmedia"_s, {{u"email"_s, email}, {u"type"_s, u"playlist"_s}})
                                        .value("media"_L1)
                                        .toArray();
        // A body cut off on the way would lose entries at the end, so the count and the last
        // entry's text are what is checked.
        QCOMPARE(restored.size(), entries.size());
        QCOMPARE(restored.last().toObject().value("itmlyrics"_L1).toString(), lyrics);
    }

    // Links in answers start with the address the service listens on, whatever Host the
    // request names.
    void linksIgnoreTheHostHeader()
    {
        // Built and sent by hand because the test needs to set the Host header.
        const QByteArray body = QJsonDocument(QJsonObject{{u"data"_s, QJsonObject{{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s}}}})
                                    .toJson(QJsonDocument::Compact);
        const HttpResult result = http(m_service->endpointUrl(u"discover"_s), "POST", body, {{"Host", "outro.example:8080"}});
        QCOMPARE(result.status, 200);
        QVERIFY(!result.body.contains("outro.example"));
        const QList<Media> latest = ContentService::decodeList(result.body, u"latest_audios"_s, &Media::listFromJson);
        QVERIFY(!latest.isEmpty());
        // The expected prefix is the address the request was really sent to, followed by the media
        // path.
        for (const Media &m : latest)
            QVERIFY2(m.streamUrl.startsWith(m_server.base().toString() + u"/media/"_s), qPrintable(m.streamUrl));
    }

    // --public-url names the address links start with instead.
    void publicUrlLeadsTheLinks()
    {
        // A separate process on the same data folder, so the option does not affect the links of
        // m_server.
        DevServerProcess proxied;
        QString error;
        // The address is given with a trailing slash, while the links must contain "9000/media/"
        // with a single one.
        QVERIFY2(proxied.start(m_data.path(), &error, {u"--public-url"_s, u"http://demo.example:9000/"_s}) >= 0, qPrintable(error));
        // The ContentService serves merely to build the URL. The list of categories can also be
        // fetched with a plain GET.
        const HttpResult result = http(ContentService(proxied.base()).endpointUrl(u"fetch_categories"_s), "GET");
        QCOMPARE(result.status, 200);
        const QJsonArray categories = QJsonDocument::fromJson(result.body).object().value("categories"_L1).toArray();
        // An empty list would let the loop below pass without checking a single link.
        QVERIFY(!categories.isEmpty());
        for (const QJsonValue &category : categories) {
            const QString thumbnail = category.toObject().value("thumbnail"_L1).toString();
            QVERIFY2(thumbnail.startsWith("http://demo.example:9000/media/"_L1), qPrintable(thumbnail));
        }
    }

    // Replaces the server and m_service for the whole class. Tokens collected earlier are not set
    // on the new service, so a test added after this one has to sign in again or call actAs().
    void secondStartOnTheSameDataIsQuick()
    {
        const Userdata user = signUp(u"volta@example.com"_s, u"segredo-5"_s);
        const QByteArray before = callBody(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                              {u"page"_s, u"0"_s}, {u"media_type"_s, u"audio"_s}});
        m_server.stop();

        QString error;
        const qint64 elapsed = m_server.start(m_data.path(), &error);
        QVERIFY2(elapsed >= 0, qPrintable(error));
        qInfo("existing data folder: ready in %lld ms", elapsed);
        // Ten times stricter than the limit for a fresh folder: the existing catalogue has to be
        // reused, not generated again.
        QVERIFY2(elapsed < 1000, "a start on existing data took 1 s or more");
        // The old object points to the address of the stopped server, and its stall timeout has to
        // be set again on the new one.
        m_service = std::make_unique<ContentService>(m_server.base());
        m_service->setStallTimeout(requestLimitMs);

        const QByteArray after = callBody(u"fetch_media"_s, {{u"email"_s, u"null"_s}, {u"version"_s, u"v2"_s},
                                                             {u"page"_s, u"0"_s}, {u"media_type"_s, u"audio"_s}});
        // Only the ids are compared, because the links in the bodies start with the server's
        // address, which can change with a restart.
        const auto ids = [](const QByteArray &body) {
            QList<qint64> list;
            for (const Media &m : ContentService::decodeList(body, u"media"_s, &Media::listFromJson))
                list.append(m.id);
            return list;
        };
        QCOMPARE(ids(after), ids(before));
        // Accounts survive the restart.
        const QJsonObject login = call(u"loginUser"_s, {{u"email"_s, user.email}, {u"password"_s, u"segredo-5"_s}});
        QCOMPARE(login.value("status"_L1).toString(), u"ok"_s);
    }
};

// Runs the tests with a QCoreApplication: the event loops of the requests need an application
// object, but no display is required.
QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
