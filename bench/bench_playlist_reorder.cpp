// What reordering a playlist of 1,000 items costs in the database, against bare SQLite.
//
//   program: SQLiteDbProvider::replacePlaylistsMedia with the list in its new order, from the
//            call until its future has finished (the path the user waits on: the hop to the
//            database thread, binding the records, one DELETE and 1,000 INSERTs in one
//            transaction);
//   floor:   the sqlite3 C API on a second file made the same way (the program's schema, WAL,
//            the same busy timeout): one transaction, the same DELETE, and the same INSERT
//            (same column list) prepared once and run 1,000 times over values converted
//            beforehand, texts to UTF-8, the file's encoding.
// The items are shaped like the demo catalogue's: every column filled, eight stream URLs,
// the lyrics in each of the eight lyric columns and a chord sheet per key. Each run moves
// the items into a new order (the same for both sides); the two take turns at going first,
// so that a busy moment of the machine falls on both; the first run warms up and is not
// counted. Prints medians (and the spread) and their ratio; exits with 1 when the program
// takes more than 60 ms or more than 1.5 times the floor.
// Both sides use the program's connection settings; each write is followed by a checkpoint
// (copying the log into the file), timed apart: the program runs it as a job of its own after
// a write that made the log long, and the bench waits for it before going on; the floor runs
// it right after its commit.
// Then, once, the way a reorder was written before it had a transaction of its own: the
// playlist emptied and each item added with addMediaToPlaylists, awaited one after another,
// each its own transaction (checkpoints included).
//
// Usage: bench_playlist_reorder [runs] [folder]   (default 21 runs, in a temporary folder)

#include "database/SQLiteDbProvider.h"
#include "models/ColumnField.h"
#include "models/Media.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int itemCount = 1000;
constexpr double maxRatio = 1.5;
constexpr double maxProgramMs = 60.0;

const QStringList chordNames = {u"C"_s,  u"G"_s,  u"Am"_s, u"F"_s,   u"D"_s,    u"Em"_s, u"Bm"_s,
                                u"E7"_s, u"A"_s,  u"Dm"_s, u"G7"_s,  u"C#m"_s,  u"Bb"_s, u"F#m"_s};
const QStringList lyricLines = {
    u"Quando a noite cai no sertão"_s,    u"A viola chora no meu peito"_s, u"Estrada longa, coração sem jeito"_s,
    u"Lua cheia clareia o caminho"_s,     u"Saudade é rio que não tem fim"_s, u"Canto baixinho pra ninguém ouvir"_s,
    u"O vento leva o que eu não disse"_s, u"Amanhã o sol vem me buscar"_s,
};

QString timeTag(int centiseconds)
{
    return u"[%1:%2.%3]"_s.arg(centiseconds / 6000, 2, 10, QLatin1Char('0'))
        .arg(centiseconds / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centiseconds % 100, 2, 10, QLatin1Char('0'));
}

// Two passes of eight chords, a count-in and an ending: what the catalogue's sheets hold.
QString sheet(int item, int key, bool lyrics)
{
    QStringList lines{timeTag(0) + (lyrics ? u"(contagem)"_s : u"//"_s)};
    for (int i = 0; i < 16; ++i) {
        const int at = 240 + i * 240 + item % 50;
        lines << timeTag(at) + (lyrics ? lyricLines[(item + i) % lyricLines.size()]
                                       : chordNames[(item + i + key) % chordNames.size()]);
    }
    lines << timeTag(4200) + (lyrics ? u"Lá lá lá, lá lá"_s : chordNames[(item + key) % chordNames.size()]);
    lines << timeTag(4600) + (lyrics ? u"(fim)"_s : u"//"_s);
    return lines.join(u'\n');
}

Media catalogueItem(int i)
{
    const QString base = u"http://127.0.0.1:8080/media/audio/%1/"_s.arg(i);
    Media m;
    m.id = 1000 + i;
    m.category = u"Sertanejo"_s;
    m.title = u"Música número %1 — Estrada"_s.arg(i);
    m.coverPhoto = u"http://127.0.0.1:8080/media/covers/%1.png"_s.arg(i);
    m.mediaType = u"audio"_s;
    m.videoType = u""_s;
    m.description = u"Playback de demonstração (balada, 100 bpm). Tom original: Sol."_s;
    m.downloadUrl = base + u"key0.mp3"_s;
    m.canDownload = true;
    m.userLiked = i % 5 == 0;
    m.http = true;
    m.duration = 184000 + i;
    m.commentsCount = i % 250;
    m.likesCount = i * 13 % 5000;
    m.streamUrl = base + u"key0.mp3"_s;
    m.viewsCount = i * 101 % 900000;
    QString Media::*const streams[] = {&Media::stream_url_minus_four, &Media::stream_url_minus_three,
                                       &Media::stream_url_minus_two,  &Media::stream_url_minus_one,
                                       &Media::stream_url_plus_one,   &Media::stream_url_plus_two,
                                       &Media::stream_url_plus_three};
    QString Media::*const lyrics[] = {&Media::lyrics_minus_four, &Media::lyrics_minus_three, &Media::lyrics_minus_two,
                                      &Media::lyrics_minus_one,  &Media::lyrics_plus_one,    &Media::lyrics_plus_two,
                                      &Media::lyrics_plus_three};
    QString Media::*const chords[] = {&Media::chord_minus_four, &Media::chord_minus_three, &Media::chord_minus_two,
                                      &Media::chord_minus_one,  &Media::chord_plus_one,    &Media::chord_plus_two,
                                      &Media::chord_plus_three};
    const int keys[] = {-4, -3, -2, -1, 1, 2, 3};
    m.lyrics = sheet(i, 0, true);
    m.chord = sheet(i, 0, false);
    for (int k = 0; k < 7; ++k) {
        m.*streams[k] = base + u"key%1.mp3"_s.arg(keys[k]);
        m.*lyrics[k] = m.lyrics;
        m.*chords[k] = sheet(i, keys[k] + 12, false);
    }
    return m;
}

// The floor: the same file layout through the C API.
class BareSqlite
{
public:
    using Value = std::variant<std::monostate, qint64, QByteArray>;

    explicit BareSqlite(const QString &path)
    {
        check(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), "open");
        sqlite3_busy_timeout(m_db, 5000);
        // The program's connection settings: commits not waiting for the disk, the log copied
        // into the file by a checkpoint of its own, a 32 MB page cache.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("PRAGMA wal_autocheckpoint = 0");
        exec("PRAGMA cache_size = -32768");
        const QString insert = u"INSERT OR REPLACE INTO media_playlists (%1) VALUES (%2)"_s.arg(
            Media::playlistscolumns.join(u','), QStringList(Media::playlistscolumns.size(), u"?"_s).join(u','));
        m_delete = prepare("DELETE FROM media_playlists WHERE playlistId = ?");
        m_insert = prepare(insert.toUtf8());
    }
    ~BareSqlite()
    {
        sqlite3_finalize(m_delete);
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    // The bound values of each row: integers, UTF-8 texts and NULLs.
    static QList<QList<Value>> rows(const QList<Media> &items, qint64 playlistId)
    {
        QList<QList<Value>> out;
        for (const Media &media : items) {
            QList<Value> row{media.id, playlistId};
            for (const QVariant &value : ColumnFields::values(media, Media::mediaColumnFields())) {
                if (value.isNull())
                    row.append(std::monostate());
                else if (value.typeId() == QMetaType::QString)
                    row.append(value.toString().toUtf8());
                else
                    row.append(value.toLongLong());
            }
            out.append(row);
        }
        return out;
    }

    void replace(qint64 playlistId, const QList<QList<Value>> &rows)
    {
        exec("BEGIN");
        sqlite3_bind_int64(m_delete, 1, playlistId);
        step(m_delete);
        for (const QList<Value> &row : rows) {
            for (int i = 0; i < row.size(); ++i) {
                const Value &value = row[i];
                if (const auto *number = std::get_if<qint64>(&value))
                    sqlite3_bind_int64(m_insert, i + 1, *number);
                else if (const auto *text = std::get_if<QByteArray>(&value))
                    sqlite3_bind_text(m_insert, i + 1, text->constData(), int(text->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(m_insert, i + 1);
            }
            step(m_insert);
        }
        exec("COMMIT");
    }
    void checkpoint() { exec("PRAGMA wal_checkpoint(PASSIVE)"); }

private:
    void check(int code, const char *what) const
    {
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
            qFatal("sqlite3 %s: %s", what, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
    }
    void exec(const char *sql) { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql); }
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr), "prepare");
        return statement;
    }
    void step(sqlite3_stmt *statement)
    {
        check(sqlite3_step(statement), "step");
        sqlite3_reset(statement);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString spread(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return u"%1-%2"_s.arg(values.first(), 0, 'f', 1).arg(values.last(), 0, 'f', 1);
}

template<class T>
T await(QFuture<T> future)
{
    future.waitForFinished(); // rethrows a failure
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

double millisecondsOf(const auto &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    QTemporaryDir folder(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath(u"bench-XXXXXX"_s)
                                  : QDir::temp().filePath(u"bench-XXXXXX"_s));
    if (!folder.isValid()) {
        out << "cannot make a temporary folder\n";
        return 2;
    }

    QList<Media> items;
    for (int i = 0; i < itemCount; ++i)
        items.append(catalogueItem(i));

    // The floor's file is made by the program too, so that both have the same schema.
    const QString floorPath = folder.filePath(u"floor.db"_s);
    qint64 floorPlaylist = 0;
    {
        SQLiteDbProvider maker(floorPath);
        floorPlaylist = await(maker.newPlaylist(u"Floor"_s, u"audio"_s));
    }
    BareSqlite bare(floorPath);
    SQLiteDbProvider db(folder.filePath(u"program.db"_s));
    const qint64 playlist = await(db.newPlaylist(u"Reorder"_s, u"audio"_s));

    qsizetype textBytes = 0;
    for (const QList<BareSqlite::Value> &row : BareSqlite::rows(items, floorPlaylist))
        for (const BareSqlite::Value &value : row)
            if (const auto *text = std::get_if<QByteArray>(&value))
                textBytes += text->size();
    out << u"%1 items, %2 MB of text (UTF-8) per reorder\n"_s.arg(itemCount).arg(double(textBytes) / 1e6, 0, 'f', 1);

    QList<double> program, floor, programAll, floorAll;
    QRandomGenerator random(14);
    for (int run = 0; run <= runs; ++run) {
        std::shuffle(items.begin(), items.end(), random);
        const QList<QList<BareSqlite::Value>> rows = BareSqlite::rows(items, floorPlaylist);

        // Each side's write, then (not counted in it) the checkpoint that follows it: the
        // program runs one as a job of its own after a write that made the log long, which the
        // next job waits behind.
        double programMs = 0, programAllMs = 0, floorMs = 0, floorAllMs = 0;
        const auto programRun = [&] {
            QElapsedTimer clock;
            clock.start();
            await(db.replacePlaylistsMedia(playlist, items));
            programMs = double(clock.nsecsElapsed()) / 1e6;
            await(db.open());
            programAllMs = double(clock.nsecsElapsed()) / 1e6;
        };
        const auto floorRun = [&] {
            QElapsedTimer clock;
            clock.start();
            bare.replace(floorPlaylist, rows);
            floorMs = double(clock.nsecsElapsed()) / 1e6;
            bare.checkpoint();
            floorAllMs = double(clock.nsecsElapsed()) / 1e6;
        };
        if (run % 2 == 0) {
            programRun();
            floorRun();
        } else {
            floorRun();
            programRun();
        }
        out << u"run %1: program %2 ms, floor %3 ms; with the checkpoint: %4 ms, %5 ms%6\n"_s.arg(run)
                   .arg(programMs, 0, 'f', 1)
                   .arg(floorMs, 0, 'f', 1)
                   .arg(programAllMs, 0, 'f', 1)
                   .arg(floorAllMs, 0, 'f', 1)
                   .arg(run == 0 ? u" (warm-up, not counted)"_s : QString());
        out.flush();
        if (run > 0) {
            program.append(programMs);
            floor.append(floorMs);
            programAll.append(programAllMs);
            floorAll.append(floorAllMs);
        }
    }

    const QList<Media> stored = await(db.getAllPlaylistsMedia(playlist));
    if (stored.size() != itemCount || stored.first().id != items.first().id || stored.last().id != items.last().id) {
        out << "the program's playlist is not in the last order\n";
        return 2;
    }

    const double programMedian = median(program);
    const double floorMedian = median(floor);
    const double ratio = programMedian / floorMedian;
    out << u"median of %1 runs, %2 items: program (SQLiteDbProvider::replacePlaylistsMedia) %3 ms (%4), "
           "floor (sqlite3, one transaction) %5 ms (%6), ratio %7 (limits: %8 ms, %9x)\n"_s.arg(runs)
               .arg(itemCount)
               .arg(programMedian, 0, 'f', 1)
               .arg(spread(program))
               .arg(floorMedian, 0, 'f', 1)
               .arg(spread(floor))
               .arg(ratio, 0, 'f', 2)
               .arg(maxProgramMs, 0, 'f', 0)
               .arg(maxRatio, 0, 'f', 1);
    out << u"with the checkpoint after the write: program %1 ms (%2), floor %3 ms (%4), ratio %5\n"_s
               .arg(median(programAll), 0, 'f', 1)
               .arg(spread(programAll))
               .arg(median(floorAll), 0, 'f', 1)
               .arg(spread(floorAll))
               .arg(median(programAll) / median(floorAll), 0, 'f', 2);
    out.flush();

    std::shuffle(items.begin(), items.end(), random);
    const double perItemMs = millisecondsOf([&] {
        db.deletePlaylistsMedia(playlist);
        for (const Media &media : items)
            await(db.addMediaToPlaylists(media, playlist));
        await(db.open());
    });
    out << u"once, each item its own transaction (addMediaToPlaylists awaited one after another): %1 ms, "
           "%2x the floor's median\n"_s.arg(perItemMs, 0, 'f', 1)
               .arg(perItemMs / floorMedian, 0, 'f', 1);
    return programMedian > maxProgramMs || ratio > maxRatio ? 1 : 0;
}
