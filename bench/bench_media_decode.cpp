// How much Media::listFromJson costs over the least work that reads the same reply.
//
// Builds a 10,000-item catalogue reply {"media":[...]} shaped like the content service's items
// (numbers and decimal texts, flags, texts, eight stream URLs, eight chord sheets and the lyrics
// with their time tags), then times, best of several runs:
//   decode: QJsonDocument::fromJson + Media::listFromJson over "media";
//   walk:   QJsonDocument::fromJson + a walk over every value of every item, each read into
//           something that stays alive until the clock stops.
// The parse is most of both, so the same two are also timed without it, over a reply parsed
// once beforehand: the decoder's own cost against the walk's (records only, walk only).
// Exits with 1 when decode takes more than 1.3 times the walk (parse included); the ratio
// without the parse is reported beside it.
//
// Usage: bench_media_decode [runs]   (default 5)

#include "models/Media.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int itemCount = 10'000;
constexpr int sheetLines = 40;
constexpr double maxRatio = 1.3;

constexpr std::array chordNames = {"C", "G", "Am", "F", "D", "Em", "Bm", "E", "A", "Dm", "G7", "C#m", "Bb", "F#m"};
constexpr std::array words = {"amor", "estrada", "luar", "saudade", "coração", "noite", "viola", "sertão",
                              "caminho", "estrela", "canção", "vento", "rio", "manhã", "sol", "lua"};

QString timeTag(int centiseconds)
{
    return u"[%1:%2.%3]"_s.arg(centiseconds / 6000, 2, 10, QLatin1Char('0'))
        .arg(centiseconds / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centiseconds % 100, 2, 10, QLatin1Char('0'));
}

// A chord sheet: "[00:12.34]C   G   Am\n" per line; each transposition shifts the chords.
QString chordSheet(int item, int shift)
{
    QString sheet;
    for (int line = 0; line < sheetLines; ++line) {
        sheet += timeTag(line * 437 + item % 97);
        for (int chord = 0; chord < 3; ++chord) {
            if (chord > 0)
                sheet += u"   "_s;
            sheet += QLatin1StringView(chordNames[size_t(item + line * 3 + chord + shift + 14) % chordNames.size()]);
        }
        sheet += u'\n';
    }
    return sheet;
}

QString lyricsSheet(int item)
{
    QString sheet;
    for (int line = 0; line < sheetLines; ++line) {
        sheet += timeTag(line * 437 + item % 97);
        for (int word = 0; word < 6; ++word) {
            if (word > 0)
                sheet += u' ';
            sheet += QString::fromUtf8(words[size_t(item * 7 + line * 5 + word) % words.size()]);
        }
        sheet += u'\n';
    }
    return sheet;
}

// An integer the way the service sends it: sometimes a number, sometimes decimal text.
QJsonValue integerValue(qint64 value, int item, int salt)
{
    return (item + salt) % 3 == 0 ? QJsonValue(QString::number(value)) : QJsonValue(value);
}

QJsonObject catalogueItem(int i)
{
    const QString base = u"https://media.tonvela.example/%1/"_s.arg(i);
    QJsonObject item{
        {u"id"_s, integerValue(100'000 + i, i, 0)},
        {u"duration"_s, integerValue(120'000 + qint64(i) * 37 % 180'000, i, 1)},
        {u"comments_count"_s, integerValue(i % 250, i, 2)},
        {u"likes_count"_s, integerValue(i * 13 % 5000, i, 0)},
        {u"views_count"_s, integerValue(i * 101 % 900'000, i, 1)},
        {u"can_download"_s, i % 4 == 0 ? QJsonValue(u"0"_s) : QJsonValue(i % 2)},
        {u"user_liked"_s, i % 5 == 0 ? u"true"_s : u"false"_s},
        {u"category"_s, u"Categoria %1"_s.arg(i % 40)},
        {u"title"_s, u"Música número %1 — %2"_s.arg(i).arg(QString::fromUtf8(words[size_t(i) % words.size()]))},
        {u"cover_photo"_s, base + u"cover.jpg"_s},
        {u"type"_s, i % 10 == 0 ? u"video"_s : u"audio"_s},
        {u"video_type"_s, i % 10 == 0 ? u"mp4_video"_s : u""_s},
        {u"description"_s, u"Playback em tom original e sete transposições, faixa %1."_s.arg(i)},
        {u"download_url"_s, base + u"download.mp3"_s},
        {u"stream"_s, base + u"stream.mp3"_s},
        {u"chord"_s, chordSheet(i, 0)},
        {u"lyricsnochords"_s, lyricsSheet(i)},
    };
    if (i % 2 == 0)
        item.insert(u"playlistid"_s, integerValue(0, i, 2));
    for (int n = 1; n <= 7; ++n) {
        item.insert(u"source%1"_s.arg(n), base + u"stream_%1.mp3"_s.arg(n));
        item.insert(u"chord%1"_s.arg(n), chordSheet(i, n));
    }
    return item;
}

QByteArray catalogueReply()
{
    QJsonArray media;
    for (int i = 0; i < itemCount; ++i)
        media.append(catalogueItem(i));
    return QJsonDocument(QJsonObject{{u"media"_s, media}}).toJson(QJsonDocument::Compact);
}

struct Outcome
{
    qint64 nanoseconds = 0; // the whole run, parse included
    qint64 parseNanoseconds = 0;
    qsizetype items = 0;
};

// Every run adds what it read here, so that none of it can be optimised away.
volatile qint64 sink = 0;

Outcome decodeRun(const QByteArray &reply)
{
    QElapsedTimer clock;
    clock.start();
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    const qint64 parsed = clock.nsecsElapsed();
    const QList<Media> records = Media::listFromJson(document.object().value("media"_L1).toArray());
    const Outcome outcome{clock.nsecsElapsed(), parsed, records.size()};
    for (const Media &media : records)
        sink = sink + media.id + media.chord_plus_one.size();
    return outcome;
}

// What a walk reads; it stays alive until the clock has stopped.
struct Walked
{
    QList<QString> texts;
    qint64 integers = 0;
    double numbers = 0;
    qsizetype items = 0;
};

void walk(const QJsonArray &array, Walked &into)
{
    for (const QJsonValue &item : array) {
        const QJsonObject object = item.toObject();
        for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it) {
            const QJsonValue value = it.value();
            switch (value.type()) {
            case QJsonValue::String:
                into.texts.append(value.toString());
                break;
            case QJsonValue::Double:
                into.integers += value.toInteger();
                into.numbers += value.toDouble();
                break;
            case QJsonValue::Bool:
                into.integers += value.toBool();
                break;
            default:
                break;
            }
        }
        ++into.items;
    }
}

void keep(const Walked &walked)
{
    sink = sink + walked.integers + qint64(walked.numbers) + walked.texts.size() + walked.texts.constLast().size();
}

Outcome walkRun(const QByteArray &reply)
{
    Walked walked;
    walked.texts.reserve(itemCount * 40);

    QElapsedTimer clock;
    clock.start();
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    const qint64 parsed = clock.nsecsElapsed();
    walk(document.object().value("media"_L1).toArray(), walked);
    const Outcome outcome{clock.nsecsElapsed(), parsed, walked.items};
    keep(walked);
    return outcome;
}

// Media::listFromJson alone, over a reply parsed beforehand.
Outcome recordsOnlyRun(const QJsonArray &media)
{
    QElapsedTimer clock;
    clock.start();
    const QList<Media> records = Media::listFromJson(media);
    const Outcome outcome{clock.nsecsElapsed(), 0, records.size()};
    for (const Media &record : records)
        sink = sink + record.id + record.chord_plus_one.size();
    return outcome;
}

// The walk alone, over a reply parsed beforehand.
Outcome walkOnlyRun(const QJsonArray &media)
{
    Walked walked;
    walked.texts.reserve(itemCount * 40);

    QElapsedTimer clock;
    clock.start();
    walk(media, walked);
    const Outcome outcome{clock.nsecsElapsed(), 0, walked.items};
    keep(walked);
    return outcome;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    const QByteArray reply = catalogueReply();
    out << u"reply: %1 items, %2 MB\n"_s.arg(itemCount).arg(double(reply.size()) / 1e6, 0, 'f', 1);

    const QJsonArray parsedMedia = QJsonDocument::fromJson(reply).object().value("media"_L1).toArray();

    qint64 bestDecode = std::numeric_limits<qint64>::max();
    qint64 bestWalk = std::numeric_limits<qint64>::max();
    qint64 bestRecordsOnly = std::numeric_limits<qint64>::max();
    qint64 bestWalkOnly = std::numeric_limits<qint64>::max();
    for (int run = 0; run < runs; ++run) {
        const Outcome decoded = decodeRun(reply);
        const Outcome walked = walkRun(reply);
        const Outcome recordsOnly = recordsOnlyRun(parsedMedia);
        const Outcome walkOnly = walkOnlyRun(parsedMedia);
        for (const Outcome &outcome : {decoded, walked, recordsOnly, walkOnly}) {
            if (outcome.items != itemCount) {
                out << u"wrong item count: %1 of %2\n"_s.arg(outcome.items).arg(itemCount);
                return 2;
            }
        }
        bestDecode = std::min(bestDecode, decoded.nanoseconds);
        bestWalk = std::min(bestWalk, walked.nanoseconds);
        bestRecordsOnly = std::min(bestRecordsOnly, recordsOnly.nanoseconds);
        bestWalkOnly = std::min(bestWalkOnly, walkOnly.nanoseconds);
        out << u"run %1: decode %2 ms (parse %3 + records %4), walk %5 ms (parse %6 + walk %7); "
               "without the parse: records %8 ms, walk %9 ms\n"_s.arg(run + 1)
                   .arg(milliseconds(decoded.nanoseconds), 0, 'f', 1)
                   .arg(milliseconds(decoded.parseNanoseconds), 0, 'f', 1)
                   .arg(milliseconds(decoded.nanoseconds - decoded.parseNanoseconds), 0, 'f', 1)
                   .arg(milliseconds(walked.nanoseconds), 0, 'f', 1)
                   .arg(milliseconds(walked.parseNanoseconds), 0, 'f', 1)
                   .arg(milliseconds(walked.nanoseconds - walked.parseNanoseconds), 0, 'f', 1)
                   .arg(milliseconds(recordsOnly.nanoseconds), 0, 'f', 1)
                   .arg(milliseconds(walkOnly.nanoseconds), 0, 'f', 1);
        out.flush();
    }

    const double ratio = double(bestDecode) / double(bestWalk);
    const double ratioWithoutParse = double(bestRecordsOnly) / double(bestWalkOnly);
    out << u"best of %1: decode (fromJson + Media::listFromJson) %2 ms, walk (fromJson + plain walk) %3 ms, "
           "ratio %4 (limit %5)\n"_s.arg(runs)
               .arg(milliseconds(bestDecode), 0, 'f', 1)
               .arg(milliseconds(bestWalk), 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(maxRatio, 0, 'f', 2);
    out << u"best of %1 without the parse: Media::listFromJson %2 ms, plain walk %3 ms, ratio %4\n"_s.arg(runs)
               .arg(milliseconds(bestRecordsOnly), 0, 'f', 1)
               .arg(milliseconds(bestWalkOnly), 0, 'f', 1)
               .arg(ratioWithoutParse, 0, 'f', 2);
    return ratio > maxRatio ? 1 : 0;
}
