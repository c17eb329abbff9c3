/*
 * Checks how records are decoded from the service's JSON, from backup entries and from one
 * another, and which input is refused with FormatError. Most tests start from one well-formed JSON
 * object, alter a single key with changed(), decode it and compare fields, so a failure points at
 * that key. Fields of Media are partly read by property name through the meta-object, the way QML
 * reaches them, and the last test reads them from a script engine. A recurring concern is the
 * difference between a text that is absent (null) and one that is empty, which QString's
 * comparison does not see.
 */
#include "models/Categories.h"
#include "models/Comments.h"
#include "models/Downloads.h"
#include "models/FormatError.h"
#include "models/LiveStreams.h"
#include "models/Media.h"
#include "models/Playlists.h"
#include "models/Replies.h"
#include "models/ThreadEntry.h"
#include "models/Userdata.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A JSON object written with single quotes, so fixtures stay readable.
QJsonObject object(const char *json)
{
    // Every single quote is replaced, so a fixture cannot hold an apostrophe inside a text.
    // Malformed JSON does not fail here: it gives an empty object, and the decode under test then
    // sees missing keys.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// A catalogue item as the service sends it, every variant distinct.
QJsonObject catalogueItem()
{
    // The numbers in the source and chord keys do not follow the transposition: 7 is -4, 1 to 3
    // are -3 to -1, and 4 to 6 are +1 to +3. Each value carries its own step, such as "s-4", so a
    // swapped key shows up in the comparison. likes_count is a text on purpose, beside counts that
    // are numbers.
    return object("{"
        "'id': 12, 'duration': 185000, 'comments_count': 3, 'likes_count': '40', 'views_count': 1000,"
        "'category': 'Sertanejo', 'title': 'Estrada', 'cover_photo': 'http://h/c.jpg', 'type': 'audio',"
        "'video_type': '', 'description': 'd', 'download_url': 'http://h/12.mp3', 'can_download': 0,"
        "'user_liked': 'false',"
        "'stream': 's0', 'source7': 's-4', 'source1': 's-3', 'source2': 's-2', 'source3': 's-1',"
        "'source4': 's+1', 'source5': 's+2', 'source6': 's+3',"
        "'chord': 'c0', 'chord7': 'c-4', 'chord1': 'c-3', 'chord2': 'c-2', 'chord3': 'c-1',"
        "'chord4': 'c+1', 'chord5': 'c+2', 'chord6': 'c+3',"
        "'lyricsnochords': '[00:01.00]la la'"
        "}");
}

// Looks the property up by name at run time, so a misspelt or undeclared one is caught too. It
// then yields a text naming the property, which makes the failing comparison explain itself.
QVariant readProperty(const auto &record, const char *name)
{
    using Record = std::decay_t<decltype(record)>;
    const QMetaObject &meta = Record::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    if (index < 0)
        return QVariant(u"<no property %1>"_s.arg(QLatin1String(name)));
    return meta.property(index).readOnGadget(&record);
}

// Applies one change to an object: a JSON value, or removal when `json` is empty.
QJsonObject changed(QJsonObject object, const QString &key, const QByteArray &json)
{
    // An empty `json` removes the key, while "null" keeps it with a null value; several fields
    // treat the two differently. A bare value is not a document for QJsonDocument, so 12 is parsed
    // as [12] and the first element is taken.
    if (json.isEmpty())
        object.remove(key);
    else
        object.insert(key, QJsonDocument::fromJson("[" + json + "]").array().first());
    return object;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void mediaConversions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("json"); // empty: the key is left out
        QTest::addColumn<QByteArray>("field"); // empty: the decode must fail
        QTest::addColumn<QVariant>("expected");

        // Integers may come as a number or as a decimal text, so 12 and "12" both give 12. For a
        // required one, null, a missing key, trailing letters and a fraction are refused rather
        // than rounded or set to 0.
        QTest::newRow("id as number") << u"id"_s << "12"_ba << "id"_ba << QVariant(12LL);
        QTest::newRow("id as text") << u"id"_s << "\"12\""_ba << "id"_ba << QVariant(12LL);
        QTest::newRow("id null") << u"id"_s << "null"_ba << ""_ba << QVariant();
        QTest::newRow("id missing") << u"id"_s << ""_ba << ""_ba << QVariant();
        QTest::newRow("id not a number") << u"id"_s << "\"12a\""_ba << ""_ba << QVariant();
        QTest::newRow("id with a fraction") << u"id"_s << "12.5"_ba << ""_ba << QVariant();
        QTest::newRow("duration missing") << u"duration"_s << ""_ba << ""_ba << QVariant();
        QTest::newRow("likes as text") << u"likes_count"_s << "\"40\""_ba << "likesCount"_ba << QVariant(40LL);
        QTest::newRow("views as list") << u"views_count"_s << "[1]"_ba << ""_ba << QVariant();
        // playlistid is the lenient integer: missing or null gives 0. A text that is no number is
        // still refused, so 0 does not hide bad data.
        QTest::newRow("playlistid missing") << u"playlistid"_s << ""_ba << "playlistId"_ba << QVariant(0LL);
        QTest::newRow("playlistid null") << u"playlistid"_s << "null"_ba << "playlistId"_ba << QVariant(0LL);
        QTest::newRow("playlistid text") << u"playlistid"_s << "\"5\""_ba << "playlistId"_ba << QVariant(5LL);
        QTest::newRow("playlistid bad") << u"playlistid"_s << "\"x\""_ba << ""_ba << QVariant();
        // The flag is inverted on the way in: 0 means the item can be downloaded and 1 means it
        // cannot. There is no default, so a missing key or a word fails the decode.
        QTest::newRow("can_download 0") << u"can_download"_s << "0"_ba << "canDownload"_ba << QVariant(true);
        QTest::newRow("can_download \"0\"") << u"can_download"_s << "\"0\""_ba << "canDownload"_ba << QVariant(true);
        QTest::newRow("can_download 1") << u"can_download"_s << "1"_ba << "canDownload"_ba << QVariant(false);
        QTest::newRow("can_download missing") << u"can_download"_s << ""_ba << ""_ba << QVariant();
        QTest::newRow("can_download word") << u"can_download"_s << "\"yes\""_ba << ""_ba << QVariant();
        // Only the word or boolean true counts, in any case of letters. "1" and a missing key both
        // give false, without an error, unlike can_download.
        QTest::newRow("user_liked TrUe") << u"user_liked"_s << "\"TrUe\""_ba << "userLiked"_ba << QVariant(true);
        QTest::newRow("user_liked bool") << u"user_liked"_s << "true"_ba << "userLiked"_ba << QVariant(true);
        QTest::newRow("user_liked false") << u"user_liked"_s << "\"false\""_ba << "userLiked"_ba << QVariant(false);
        QTest::newRow("user_liked 1") << u"user_liked"_s << "\"1\""_ba << "userLiked"_ba << QVariant(false);
        QTest::newRow("user_liked missing") << u"user_liked"_s << ""_ba << "userLiked"_ba << QVariant(false);
        QTest::newRow("title text") << u"title"_s << "\"Lua\""_ba << "title"_ba << QVariant(u"Lua"_s);
        // A text field refuses a value of another type; the number 5 is not turned into "5".
        QTest::newRow("title number") << u"title"_s << "5"_ba << ""_ba << QVariant();
        QTest::newRow("stream object") << u"stream"_s << "{}"_ba << ""_ba << QVariant();
        QTest::newRow("source7 empty") << u"source7"_s << "\"\""_ba << "stream_url_minus_four"_ba << QVariant(u""_s);
    }

    void mediaConversions()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, field);
        QFETCH(QVariant, expected);

        const QJsonObject object = changed(catalogueItem(), key, json);
        // A row without a field name expects the whole decode to throw, so there is no record left
        // to look at.
        if (field.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(FormatError, Media::fromJson(object));
            return;
        }
        const Media media = Media::fromJson(object);
        QCOMPARE(readProperty(media, field.constData()), expected);
    }

    void mediaAbsentTextIsNone()
    {
        const Media media = Media::fromJson(changed(catalogueItem(), u"title"_s, "null"));
        // isNull() is needed here because QString counts a null and an empty text as equal. A JSON
        // null must give a null text, while the fixture's empty video_type must stay empty but
        // present.
        QVERIFY(media.title.isNull());
        QVERIFY(!Media::fromJson(catalogueItem()).videoType.isNull()); // "" stays an empty text
    }

    void mediaTranspositions_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("chord");
        QTest::addColumn<QString>("suffix");
        // Each row ties a step to its stream and chord properties. The suffix is what the
        // fixture's values end in: for -4 the test expects "s-4" and "c-4".
        QTest::newRow("-4") << "stream_url_minus_four"_ba << "chord_minus_four"_ba << u"-4"_s;
        QTest::newRow("-3") << "stream_url_minus_three"_ba << "chord_minus_three"_ba << u"-3"_s;
        QTest::newRow("-2") << "stream_url_minus_two"_ba << "chord_minus_two"_ba << u"-2"_s;
        QTest::newRow("-1") << "stream_url_minus_one"_ba << "chord_minus_one"_ba << u"-1"_s;
        QTest::newRow("0") << "streamUrl"_ba << "chord"_ba << u"0"_s;
        QTest::newRow("+1") << "stream_url_plus_one"_ba << "chord_plus_one"_ba << u"+1"_s;
        QTest::newRow("+2") << "stream_url_plus_two"_ba << "chord_plus_two"_ba << u"+2"_s;
        QTest::newRow("+3") << "stream_url_plus_three"_ba << "chord_plus_three"_ba << u"+3"_s;
    }

    void mediaTranspositions()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, chord);
        QFETCH(QString, suffix);
        const Media media = Media::fromJson(catalogueItem());
        QCOMPARE(readProperty(media, stream.constData()).toString(), u"s"_s + suffix);
        QCOMPARE(readProperty(media, chord.constData()).toString(), u"c"_s + suffix);
        // The name of the lyrics property is made from that of the chord: chord_minus_four becomes
        // lyrics_minus_four, and plain chord becomes lyrics. The fixture holds a single lyrics
        // text, and every step is expected to carry it.
        const QByteArray lyricsField = QByteArray(chord).replace("chord", "lyrics");
        QCOMPARE(readProperty(media, lyricsField.constData()).toString(), u"[00:01.00]la la"_s);
        // The fixture has no such key; the decode itself sets http to true.
        QCOMPARE(media.http, std::optional(true));
    }

    void mediaListFailsAsAWhole()
    {
        // The middle item lacks its duration. One bad item throws for the whole list instead of
        // being left out, so callers never get a shortened list. Once it is replaced, all 3 items
        // come through.
        QJsonArray list{catalogueItem(), changed(catalogueItem(), u"duration"_s, {}), catalogueItem()};
        QVERIFY_THROWS_EXCEPTION(FormatError, Media::listFromJson(list));
        list[1] = catalogueItem();
        QCOMPARE(Media::listFromJson(list).size(), 3);
        // An element that is not an object fails the list as well.
        QVERIFY_THROWS_EXCEPTION(FormatError, Media::listFromJson(QJsonArray{catalogueItem(), 7}));
    }

    void categories()
    {
        const auto category = Categories::fromJson(
            object("{'id':'4','name':'Gospel','thumbnail':'t.png','media_count':'12'}"));
        QCOMPARE(category, (Categories{4, u"Gospel"_s, u"t.png"_s, 12}));
        // This one has neither thumbnail nor media_count, and is refused.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Categories::fromJson(object("{'id':4,'name':'G'}")));

        // The thumbnail and count sent with a subcategory are ignored: "x.png" and 7 come out as
        // an empty text and 0.
        const auto sub = Categories::fromSubcategoryJson(
            object("{'id':9,'name':'Hinos','thumbnail':'x.png','media_count':7}"));
        QCOMPARE(sub, (Categories{9, u"Hinos"_s, u""_s, 0}));
        // The comparison above would also pass with a null thumbnail, so its presence is checked
        // apart.
        QVERIFY(!sub.thumbnail.isNull());
    }

    void liveStreams()
    {
        const QJsonObject stream =
            object("{'id':1,'title':'TV','cover_photo':'c','type':'m3u8','source':'s'}");
        // The stream has no description, and that is accepted. When one is sent it has to be a
        // text, as the next two checks show, even though the expected record has no place for it.
        QCOMPARE(LiveStreams::fromJson(stream), (LiveStreams{1, u"TV"_s, u"c"_s, u"s"_s, u"m3u8"_s}));
        QCOMPARE(LiveStreams::fromJson(changed(stream, u"description"_s, "\"about\"")).id, 1);
        QVERIFY_THROWS_EXCEPTION(FormatError, LiveStreams::fromJson(changed(stream, u"description"_s, "3")));
    }

    void backupEntries()
    {
        // "itmhttp" 0: a full catalogue item with all its transpositions
        QJsonObject full = catalogueItem();
        // The number 0 selects the full form, which is decoded with the catalogue's own key names.
        // The playlist id is added as a text and must come back as 3.
        full.insert(u"itmhttp"_s, 0);
        full.insert(u"playlistid"_s, u"3"_s);
        const Media restored = Media::fromBackupJson(full);
        QCOMPARE(restored.stream_url_plus_two, u"s+2"_s);
        QCOMPARE(restored.playlistId, std::optional<qint64>(3));

        // anything else: the short form, one variant only
        const QJsonObject shortForm = object("{"
        "'itmhttp': '1', 'id': 7, 'title': 'T', 'can_download': 1, 'user_liked': 'TRUE',"
        "'duration': 1, 'comments_count': 2, 'likes_count': 3, 'views_count': 4,"
        "'itmlink': 'http://h/7.mp3', 'itmlyrics': 'L', 'itmchord': 'C'}");
        // In the short form itmlink, itmlyrics and itmchord fill the base stream, lyrics and
        // chord. The flags follow the catalogue's rules, so can_download 1 gives false and "TRUE"
        // gives true; the missing playlistid gives 0.
        const Media entry = Media::fromBackupJson(shortForm);
        QCOMPARE(entry.streamUrl, u"http://h/7.mp3"_s);
        QCOMPARE(entry.lyrics, u"L"_s);
        QCOMPARE(entry.chord, u"C"_s);
        QCOMPARE(entry.playlistId, std::optional<qint64>(0));
        QCOMPARE(entry.canDownload, std::optional(false));
        QCOMPARE(entry.userLiked, std::optional(true));
        QCOMPARE(entry.http, std::optional(true));
        // The steps the short form cannot supply are filled with empty texts, not left null. One
        // stream, one lyrics and one chord field stand for the rest.
        for (const QString &variant : {entry.stream_url_minus_four, entry.lyrics_plus_one, entry.chord_plus_three}) {
            QVERIFY(!variant.isNull());
            QCOMPARE(variant, u""_s);
        }
        // A missing itmhttp is an error and does not fall back to the short form. The counts are
        // required in this form too.
        QVERIFY_THROWS_EXCEPTION(FormatError, Media::fromBackupJson(changed(shortForm, u"itmhttp"_s, {})));
        QVERIFY_THROWS_EXCEPTION(FormatError, Media::fromBackupJson(changed(shortForm, u"views_count"_s, {})));
    }

    void playlistsAndUsers()
    {
        // The id may be a text but may not be missing, since the same object without it is
        // refused.
        QCOMPARE(Playlists::fromJson(object("{'playlistid':'3','name':'A','type':'audio'}")),
                 (Playlists{3, u"A"_s, u"audio"_s}));
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Playlists::fromJson(object("{'name':'A','type':'audio'}")));

        const Userdata user = Userdata::fromJson(object("{'email':'a@b.c'}"));
        QCOMPARE(user.email, u"a@b.c"_s);
        // A name that was not sent stays null, so it can be told from an empty one.
        QVERIFY(user.name.isNull());
        QVERIFY_THROWS_EXCEPTION(FormatError, Userdata::fromJson(object("{'name':1}")));
    }

    void playlistCopyOfThePlayingVariant()
    {
        const Media media = Media::fromJson(catalogueItem());
        // The three texts are the stream, lyrics and chord now playing, here the +2 step. They
        // become the base fields of the copy, which therefore plays at that step without knowing
        // about the others.
        const Media copy = Media::mapCurrentPlaylistMedia(media, u"s+2"_s, u"L"_s, u"c+2"_s);
        QCOMPARE(copy.id, media.id);
        QCOMPARE(copy.title, media.title);
        QCOMPARE(copy.downloadUrl, u"s0"_s); // the base stream
        QCOMPARE(copy.streamUrl, u"s+2"_s);
        QCOMPARE(copy.chord, u"c+2"_s);
        QCOMPARE(copy.canDownload, std::optional(true));
        QCOMPARE(copy.http, std::optional(true));
        QCOMPARE(copy.playlistId, std::optional<qint64>(0));
        // The steps are cleared unevenly: the stream variant becomes an empty text while the chord
        // variant becomes null. Both checks are needed to hold that difference.
        QCOMPARE(copy.stream_url_plus_two, u""_s);
        QVERIFY(!copy.stream_url_plus_two.isNull());
        QVERIFY(copy.chord_plus_two.isNull());
    }

    void downloadRecords()
    {
        const Media media = Media::fromJson(catalogueItem());
        // A fixed time makes the stamp predictable. It is stored in microseconds, so 1700000000123
        // ms becomes 1700000000123000.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
        // The 4 is the playlist id that the record keeps.
        const Downloads d = Downloads::mapCurrentDownloadMedia(media, u"s-1"_s, u"L"_s, u"c-1"_s, 4, now);
        QCOMPARE(d.downloadUrl, u"s0"_s);
        QCOMPARE(d.streamUrl, u"s-1"_s);
        QCOMPARE(d.chord, u"c-1"_s);
        QCOMPARE(d.timeStamp, std::optional<qint64>(1700000000123000LL));
        QCOMPARE(d.progress, std::optional<qint64>(0));
        QCOMPARE(d.taskId, u""_s);
        // The source item had both flags true; the download record turns both off, and starts out
        // as Finished with progress 0.
        QCOMPARE(d.canDownload, std::optional(false));
        QCOMPARE(d.http, std::optional(false));
        QCOMPARE(d.playlistId, std::optional<qint64>(4));
        QCOMPARE(d.status, Downloads::Status::Finished);
        QCOMPARE(d.stream_url_minus_one, u""_s);
        QVERIFY(d.chord_minus_one.isNull());

        Downloads stored = d;
        // http is switched on so that the two mappings below can be told apart. Mapping one record
        // forces it to false, while mapping a list keeps the record's value.
        stored.http = true;
        const Media played = Downloads::mapMediaFromDownload(stored);
        QCOMPARE(played.http, std::optional(false));
        QCOMPARE(played.canDownload, std::optional(false));
        // The playlist id 4 is not carried over to the item that is played.
        QCOMPARE(played.playlistId, std::optional<qint64>(0));
        const QList<Media> queue = Downloads::mapMediaListFromDownloadList({stored});
        QCOMPARE(queue.first().http, std::optional(true)); // kept from the record
        // Pins the names and order of columns 10 to 14, so moving or renaming one of them fails
        // here.
        QCOMPARE(Downloads::downloadscolumns.mid(10, 5),
                 (QStringList{u"http"_s, u"duration"_s, u"timeStamp"_s, u"progress"_s, u"taskId"_s}));
    }

    // Comments and replies: every integer strict (a number or a decimal text), "media_id" or
    // "comment_id" and "edited" required though not kept, texts optional.
    void threadRecords_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key removed
        QTest::addColumn<bool>("accepted");
        // Sets the id to the value the fixture already has, which leaves the object unchanged: the
        // baseline for the rows below.
        QTest::newRow("comment as sent") << false << u"id"_s << "5"_ba << true;
        QTest::newRow("comment id as text") << false << u"id"_s << "\"5\""_ba << true;
        QTest::newRow("comment without edited") << false << u"edited"_s << ""_ba << false;
        QTest::newRow("comment without media_id") << false << u"media_id"_s << ""_ba << false;
        // null is refused like a missing value; there is no default date.
        QTest::newRow("comment with null date") << false << u"date"_s << "null"_ba << false;
        QTest::newRow("comment with a fraction") << false << u"replies"_s << "2.5"_ba << false;
        QTest::newRow("comment with a word for a number") << false << u"id"_s << "\"cinco\""_ba << false;
        QTest::newRow("comment with a number for a name") << false << u"name"_s << "7"_ba << false;
        // The one removal that is accepted. threadRecords() then expects a null content and an
        // empty text.
        QTest::newRow("comment without content") << false << u"content"_s << ""_ba << true;
        QTest::newRow("reply as sent") << true << u"id"_s << "6"_ba << true;
        QTest::newRow("reply edited as text") << true << u"edited"_s << "\"1\""_ba << true;
        QTest::newRow("reply without comment_id") << true << u"comment_id"_s << ""_ba << false;
        QTest::newRow("reply without edited") << true << u"edited"_s << ""_ba << false;
        QTest::newRow("reply with a fraction for a date") << true << u"date"_s << "1.5"_ba << false;
    }

    void threadRecords()
    {
        QFETCH(bool, reply);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        // The comment sends its date as a text and the reply sends it as a number, so both
        // spellings are decoded in the rows that leave the date alone. The content is Base64 for
        // "Olá".
        const QJsonObject sent = changed(
            reply ? object("{'id': 6, 'comment_id': 5, 'date': 1700000000, 'edited': 0, 'email': 'ana@x.com',"
                           " 'name': 'Ana', 'content': 'T2zDoQ=='}")
                  : object("{'id': 5, 'media_id': 3, 'date': '1700000000', 'replies': 2, 'edited': 1,"
                           " 'email': 'ana@x.com', 'name': 'Ana', 'content': 'T2zDoQ=='}"),
            key, value);
        if (!accepted) {
            if (reply)
                QVERIFY_THROWS_EXCEPTION(FormatError, Replies::fromJson(sent));
            else
                QVERIFY_THROWS_EXCEPTION(FormatError, Comments::fromJson(sent));
            return;
        }
        // Comments and replies are both turned into a ThreadEntry, so one set of checks serves the
        // two kinds.
        const ThreadEntry entry = reply ? ThreadEntry(Replies::fromJson(sent)) : ThreadEntry(Comments::fromJson(sent));
        // Going through QVariant reads 5 and "5" alike, so the row that sends the id as a text
        // needs no expectation of its own.
        QCOMPARE(entry.id, sent.value("id"_L1).toVariant().toLongLong());
        QCOMPARE(entry.date, qint64(1700000000));
        // A reply has no replies key; its entry counts 0.
        QCOMPARE(entry.replies, qint64(reply ? 0 : 2));
        QCOMPARE(entry.email, u"ana@x.com"_s);
        QCOMPARE(entry.name, u"Ana"_s);
        QCOMPARE(entry.content.isNull(), key == "content"_L1);
        // No content still gives a text, an empty one. Having no text at all is kept for content
        // that cannot be decoded, as threadEntryTexts() shows.
        QCOMPARE(entry.text, std::optional(key == "content"_L1 ? QString() : u"Olá"_s));
    }

    // What a row shows of its author and text when they are missing or odd.
    void threadEntryTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QVariant>("text"); // invalid: none
        // Blanks around the Base64 are tolerated.
        QTest::newRow("plain") << u"Bia"_s << u"  T2zDoQ== "_s << u"B"_s << QVariant(u"Olá"_s);
        QTest::newRow("no name") << QString() << u"T2zDoQ=="_s << u"?"_s << QVariant(u"Olá"_s);
        QTest::newRow("empty name") << u""_s << u"T2zDoQ=="_s << u"?"_s << QVariant(u"Olá"_s);
        // The emoji takes two UTF-16 units, so the initial must be a whole code point; taking the
        // first QChar would give half a character. The empty content decodes to an empty text, not
        // to none.
        QTest::newRow("name starting outside the BMP") << u"😀 Rui"_s << u""_s << u"😀"_s << QVariant(u""_s);
        QTest::newRow("not Base64") << u"Rui"_s << u"Olá!"_s << u"R"_s << QVariant();
        // Valid Base64, but it decodes to the single byte 0xFF, which cannot occur in UTF-8. The
        // entry then has no text rather than one with replacement characters.
        QTest::newRow("not UTF-8") << u"Rui"_s << u"/w=="_s << u"R"_s << QVariant();
        // The tags come through as plain characters, in the text as well as in the initial.
        QTest::newRow("markup stays text") << u"<b>Rui</b>"_s << u"PGI+b2k8L2I+"_s << u"<"_s << QVariant(u"<b>oi</b>"_s);
    }

    void threadEntryTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(QString, initial);
        QFETCH(QVariant, text);
        Replies reply;
        reply.name = name;
        reply.content = content;
        const ThreadEntry entry(reply);
        QCOMPARE(entry.initial(), initial);
        // Whether there is a text is compared first, since reading an empty optional below would
        // be undefined.
        QCOMPARE(entry.text.has_value(), text.isValid());
        if (text.isValid())
            QCOMPARE(*entry.text, text.toString());
    }

    void fieldsReachQml()
    {
        QJSEngine engine;
        Media media = Media::fromJson(catalogueItem());
        // Emptied so that the script also meets a count without a value. It must arrive as null or
        // undefined, not as 0.
        media.commentsCount.reset();
        engine.globalObject().setProperty(u"media"_s, engine.toScriptValue(media));
        QCOMPARE(engine.evaluate(u"media.title"_s).toString(), u"Estrada"_s);
        QCOMPARE(engine.evaluate(u"media.likesCount"_s).toInt(), 40);
        QCOMPARE(engine.evaluate(u"media.canDownload"_s).toBool(), true);
        QVERIFY(engine.evaluate(u"media.commentsCount === null || media.commentsCount === undefined"_s).toBool());
        QCOMPARE(engine.evaluate(u"media.stream_url_plus_three"_s).toString(), u"s+3"_s);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
