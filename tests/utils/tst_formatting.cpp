/*
 * Checks the program's small helpers: times and ages as text, base64, colours, media lists, video
 * kinds, player addresses and ordered JSON. Most tests come in pairs, where the _data() function
 * fills a table and the function of the same name runs once for each row. Ages are computed
 * against a fixed time, so the results do not depend on the clock. The last test differs: it sends
 * a request to a fake service and waits until it arrives.
 */
#include "app/MyColors.h"
#include "models/FormatError.h"
#include "service/ContentService.h"
#include "support/FakeContentService.h"
#include "utils/TimUtil.h"
#include "utils/Utility.h"
#include "utils/YoutubeEmbed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestFormatting : public QObject
{
    Q_OBJECT

private slots:
    void stringForSeconds_data()
    {
        // A QVariant column lets a row pass no value at all, which a plain double could not
        // express.
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVariant() << u"00:00"_s;
        // Zero shares the padded "00:00" with the missing value, while the other rows leave
        // single-digit minutes unpadded.
        QTest::newRow("zero") << QVariant(0.0) << u"00:00"_s;
        QTest::newRow("5.9") << QVariant(5.9) << u"0:05"_s;
        // The fraction is cut off, not rounded: rounding 59.99 would give 1:00.
        QTest::newRow("59.99") << QVariant(59.99) << u"0:59"_s;
        QTest::newRow("65") << QVariant(65.0) << u"1:05"_s;
        // This format has no hour field, so the minutes run past 59.
        QTest::newRow("an hour") << QVariant(3600.0) << u"60:00"_s;
    }

    void stringForSeconds()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimUtil().formatSeconds(seconds), text);
    }

    void timeFormatter_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0LL << u"00:00:00"_s;
        QTest::newRow("61 s") << 61000LL << u"00:01:01"_s;
        QTest::newRow("1:02:03") << 3723000LL << u"01:02:03"_s;
        // One millisecond short of 3600 s: the remainder of 999 ms is dropped and does not carry
        // into the hour.
        QTest::newRow("just under an hour") << 3599999LL << u"00:59:59"_s;
        // The hour field wraps at 60: 61 mod 60 = 1. Wrapping by days would give 13, and no
        // wrapping 61.
        QTest::newRow("61 hours") << 61LL * 3600000 << u"01:00:00"_s;
    }

    void timeFormatter()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(TimUtil::timeFormatter(ms), text);
    }

    void timeAgoSinceDate_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        const qint64 day = 86400;
        // Whole years only: 800 / 365 is 2.19, shown as 2, and the plural changes the unit's text
        // as well.
        QTest::newRow("800 days") << 800 * day << u"2 yrs"_s;
        QTest::newRow("400 days") << 400 * day << u"1 yr"_s;
        // Months are not counted: 30 days and 364 days both read "1 month", and years take over
        // after that.
        QTest::newRow("364 days") << 364 * day << u"1 month"_s;
        QTest::newRow("30 days") << 30 * day << u"1 month"_s;
        // The last day before the month text: 29 / 7 = 4.14, cut to 4 weeks.
        QTest::newRow("29 days") << 29 * day << u"4 wks"_s;
        QTest::newRow("14 days") << 14 * day << u"2 wks"_s;
        QTest::newRow("7 days") << 7 * day << u"1 wk"_s;
        QTest::newRow("6 days") << 6 * day << u"6 days"_s;
        QTest::newRow("1 day") << day << u"1 day"_s;
        QTest::newRow("5 hours") << 5 * 3600LL << u"5 hrs"_s;
        QTest::newRow("1 hour") << 3600LL << u"1 hr"_s;
        QTest::newRow("2 minutes") << 120LL << u"2 mins"_s;
        QTest::newRow("1 minute") << 60LL << u"1 min"_s;
        QTest::newRow("3 seconds") << 3LL << u"3 scnds"_s;
        // The border lies between 2 and 3 seconds; up to 2 seconds the number is not shown.
        QTest::newRow("2 seconds") << 2LL << u"Just now"_s;
        // A date after "now" gives a negative age, which must fall into the same text and not show
        // a minus sign.
        QTest::newRow("in the future") << -100LL << u"Just now"_s;
    }

    void timeAgoSinceDate()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // The same fixed "now" is used to build the date and to measure it, so each row's age is
        // exact to the second.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1765800000);
        QCOMPARE(TimUtil::timeAgoSinceDate(now.toSecsSinceEpoch() - secondsAgo, now), text);
    }

    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        // Outer white space goes before encoding: "Olá mundo" is 10 bytes in UTF-8, since á takes
        // two, and makes 16 characters with two padding signs.
        QTest::newRow("trimmed word") << u"  Olá mundo \n"_s << u"T2zDoSBtdW5kbw=="_s;
        QTest::newRow("accents") << u"canção çãé"_s << u"Y2Fuw6fDo28gw6fDo8Op"_s;
        QTest::newRow("empty") << u"   "_s << u""_s;
    }

    void base64()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(Utility::getBase64EncodedString(text), encoded);
        // Decoding has to ignore white space around its input too. The result is compared with the
        // trimmed text because the outer spaces were lost in encoding.
        QCOMPARE(Utility::getBase64DecodedString(u" "_s + encoded + u"\n"_s), text.trimmed());
    }

    void base64Refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not the alphabet") << u"não!"_s;
        // The signs - and _ replace + and / in the URL variant of base64; only the standard
        // alphabet is accepted.
        QTest::newRow("url alphabet") << u"-_8="_s;
        // The base64 itself is well formed here, so the refusal has to come from turning the bytes
        // into text.
        QTest::newRow("not UTF-8") << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
    }

    void base64Refused()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, Utility::getBase64DecodedString(text));
    }

    void hexToColor()
    {
        // rgba() packs a colour as 0xAARRGGBB, so a six-digit value must come out fully opaque,
        // with FF in front.
        QCOMPARE(MyColors::hexToColor(u"#ef4437"_s).rgba(), 0xFFEF4437u);
        QCOMPARE(MyColors::hexToColor(u"#000000"_s).rgba(), 0xFF000000u);
        QCOMPARE(MyColors::primary().rgba(), 0xFFEF4437u);
        // A missing # or a digit outside 0-f gives an invalid colour, with no exception and no
        // fallback colour.
        QVERIFY(!MyColors::hexToColor(u"ef4437"_s).isValid());
        QVERIFY(!MyColors::hexToColor(u"#ef44zz"_s).isValid());
    }

    void mediaLists()
    {
        const auto item = [](qint64 id, const QString &type) {
            Media media;
            media.id = id;
            media.mediaType = type;
            return media;
        };
        const QList<Media> list = {item(1, u"audio"_s), item(2, u"video"_s), item(3, u"audio"_s)};
        const auto ids = [](const QList<Media> &l) {
            QList<qint64> out;
            for (const Media &m : l)
                out.append(m.id);
            return out;
        };
        QCOMPARE(ids(Utility::extractMediaByType(list, u"audio"_s)), (QList<qint64>{1, 3}));
        // The type is matched with case, so "Audio" finds nothing and the result is an empty list.
        QCOMPARE(ids(Utility::extractMediaByType(list, u"Audio"_s)), QList<qint64>{});
        // The item passed in shares only its id with the entry in the list, its type being empty;
        // removal must therefore go by id.
        QCOMPARE(ids(Utility::removeCurrentMediaFromList(list, item(2, {}))), (QList<qint64>{1, 3}));
        QCOMPARE(list.size(), 3);
    }

    void videoKinds_data()
    {
        QTest::addColumn<QString>("videoType");
        QTest::addColumn<QString>("kind");
        QTest::newRow("MP4 file") << u"mp4_video"_s << u"stream"_s;
        QTest::newRow("direct link") << u"video_link"_s << u"stream"_s;
        QTest::newRow("DASH") << u"mpd_video"_s << u"stream"_s;
        QTest::newRow("HLS") << u"m3u8_video"_s << u"stream"_s;
        QTest::newRow("YouTube") << u"youtube_video"_s << u"youtube"_s;
        QTest::newRow("unknown") << u"vr360_video"_s << u"unsupported"_s;
        // The type is compared with case, unlike a check that would lower it first.
        QTest::newRow("other case") << u"MP4_video"_s << u"unsupported"_s;
        QTest::newRow("empty") << u""_s << u"unsupported"_s;
        // A null QString, as a missing field would give, ends in the same fallback as an empty
        // one.
        QTest::newRow("absent") << QString() << u"unsupported"_s;
    }

    void videoKinds()
    {
        QFETCH(QString, videoType);
        QFETCH(QString, kind);
        QCOMPARE(Utility::videoKind(videoType), kind);
    }

    // The YouTube id is the bare "stream" value; anything else gives no address at all.
    void youtubeEmbedAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<QString>("address");
        const QString settings = u"?autoplay=1&mute=0&controls=1&cc_load_policy=1&cc_lang_pref=en&loop=0&start=0"
                                 "&fs=1&playsinline=1"_s;
        QTest::newRow("id") << u"https://www.youtube.com/embed/"_s << u"TonvelaDemo"_s
                            << u"https://www.youtube.com/embed/TonvelaDemo"_s + settings;
        // A slash is put in when the base lacks one, and the row above shows that it is not
        // doubled when present. The id also proves that - and _ are kept.
        QTest::newRow("base without slash") << u"http://127.0.0.1:9/embed"_s << u"a-b_C1"_s
                                            << u"http://127.0.0.1:9/embed/a-b_C1"_s + settings;
        // An id with signs such as / or ? could change the path or the settings of the address, so
        // it gives an empty URL. Its text is empty and compares equal to the null QString expected
        // here.
        QTest::newRow("a path") << u"https://www.youtube.com/embed/"_s << u"../watch"_s << QString();
        QTest::newRow("an address") << u"https://www.youtube.com/embed/"_s << u"https://x.example/v"_s << QString();
        QTest::newRow("a query") << u"https://www.youtube.com/embed/"_s << u"abc?autoplay=0"_s << QString();
        QTest::newRow("empty") << u"https://www.youtube.com/embed/"_s << u""_s << QString();
    }

    void youtubeEmbedAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, videoId);
        QFETCH(QString, address);
        QCOMPARE(YoutubeEmbed::embedAddress(QUrl(base), videoId).toString(), address);
    }

    // An ordered object keeps its keys in order, and each value reads back as it was.
    void orderedObjectReadsBack_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("text") << QJsonValue(u"Maré Mansa"_s);
        QTest::newRow("quotes and backslashes") << QJsonValue(u"a \"b\" \\ c /"_s);
        QTest::newRow("control characters") << QJsonValue(u"\t\n\r\b\f\x01\x1f"_s);
        // The guitar takes two UTF-16 units, a surrogate pair that must survive as one character.
        QTest::newRow("beyond the basic plane") << QJsonValue(u"🎸 \u2028 \u00e9"_s);
        QTest::newRow("empty text") << QJsonValue(u""_s);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        // This is 2^53 - 1, the top of the range in which a double holds each integer exactly.
        QTest::newRow("large integer") << QJsonValue(qint64(9007199254740991));
        QTest::newRow("negative") << QJsonValue(-4);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("list") << QJsonValue(QJsonArray{1, u"x"_s});
    }

    void orderedObjectReadsBack()
    {
        QFETCH(QJsonValue, value);
        const QByteArray text = OrderedJsonObject().add(u"z", 1).add(u"value", value).add(u"a", 2).toJson();
        // The order is checked in the raw text, because QJsonObject sorts its keys and would hide
        // it after parsing. The keys z, value, a are not alphabetical, so sorted output would
        // fail.
        QVERIFY2(text.startsWith(R"({"z":1,"value":)") && text.endsWith(R"(,"a":2})"), text.constData());
        QJsonParseError error;
        const QJsonObject parsed = QJsonDocument::fromJson(text, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed.value("value"_L1), value);
    }

    void processonserverForgetsOneEntry()
    {
        FakeContentService server;
        server.answer(u"deletemediabackup"_s, {500, {}, 0}); // a failure is only logged
        ContentService service(server.baseUrl());
        Utility::processonserver(service,
                                 OrderedJsonObject().add(u"email", u"a@x.com"_s).add(u"type", u"playlist"_s).add(u"itmid", 4));
        // Polls with the event loop running, so a request sent in the background can arrive before
        // lastRequest() is read.
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(server.lastRequest().path, u"/tonvela/deletemediabackup"_s);
        // The keys go in the order the service reads them.
        QCOMPARE(server.lastRequest().body, R"({"data":{"email":"a@x.com","type":"playlist","itmid":4}})"_ba);
    }
};

// Gives the tests a QCoreApplication, whose event loop the request test relies on, without needing
// a display.
QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
