// What restoring a backup of 1,000 entries in 20 playlists costs, against bare SQLite.
//
//   program: what a restore does once the service's answer is in hand, through
//            BackupModel::merge() until it has finished (the user waits on it, behind the
//            progress dialog): decoding the answer on a worker, the merge in one transaction of
//            the database thread (each playlist created when missing, each entry's old copies
//            deleted, the downloads looked up, the entry inserted), then the playlists read
//            again for the screens. The request itself is left out: it is the network's.
//   floor:   the sqlite3 C API on a second file made the same way (the program's schema, WAL,
//            the same busy timeout): one transaction with the same statements, prepared once,
//            over values converted beforehand (texts to UTF-8, the file's encoding).
// The entries are shaped like the demo catalogue's items (every transposition filled), half
// of them full catalogue items ("itmhttp" 0), half copies frozen in one key. Every run
// restores into the result of the run before, as a user restoring again does. The two sides
// take turns at going first, so that a busy moment of the machine falls on both; the first
// run warms up and is not counted. Prints medians (and the spread): the whole path and its
// database part alone (SQLiteDbProvider::restorePlaylists, the same statements as the floor),
// each against the floor; exits with 1 when the database part takes more than 1.5 times the
// floor. The whole path also decodes the answer (about 5 MB of JSON), which the floor does not.
//
// Usage: bench_restore [runs] [folder]   (default 21 runs, in a temporary folder)

#include "app/EventBus.h"
#include "database/SQLiteDbProvider.h"
#include "models/ColumnField.h"
#include "models/Downloads.h"
#include "models/PlaylistsBackup.h"
#include "providers/BackupModel.h"
#include "providers/PlaylistsModel.h"
#include "service/ContentService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int playlistCount = 20;
constexpr int entryCount = 1000;
constexpr double maxRatio = 1.5;

QString sheet(int item, int key)
{
    QStringList lines;
    for (int i = 0; i < 18; ++i)
        lines << u"[00:%1.00]%2 Quando a noite cai no sertão"_s.arg(10 + i * 2).arg(QChar(u'A' + (item + key + i) % 7));
    return lines.join(u'\n');
}

// Entry `i` of the backup as the service answers it.
QJsonObject answerEntry(int i)
{
    const qint64 playlist = 1 + i % playlistCount;
    const QString base = u"http://127.0.0.1:8080/media/audio/%1/"_s.arg(i);
    QJsonObject entry{{u"id"_s, 1000 + i},
                      {u"playlistid"_s, playlist},
                      {u"title"_s, u"Música número %1 — Estrada"_s.arg(i)},
                      {u"category"_s, u"Sertanejo"_s},
                      {u"type"_s, u"audio"_s},
                      {u"cover_photo"_s, u"http://127.0.0.1:8080/media/covers/%1.png"_s.arg(i)},
                      {u"video_type"_s, u""_s},
                      {u"description"_s, u"Playback de demonstração (balada, 100 bpm)."_s},
                      {u"download_url"_s, base + u"key0.mp3"_s},
                      {u"can_download"_s, 0},
                      {u"user_liked"_s, i % 5 == 0},
                      {u"duration"_s, 184000 + i},
                      {u"comments_count"_s, i % 250},
                      {u"likes_count"_s, i * 13 % 5000},
                      {u"views_count"_s, i * 101 % 900000}};
    if (i % 2 == 0) {
        entry.insert("itmhttp"_L1, 0);
        entry.insert("stream"_L1, base + u"key0.mp3"_s);
        entry.insert("lyricsnochords"_L1, sheet(i, 0));
        entry.insert("chord"_L1, sheet(i, 0));
        for (int k = 1; k <= 7; ++k) {
            entry.insert(u"source%1"_s.arg(k), base + u"key%1.mp3"_s.arg(k));
            entry.insert(u"chord%1"_s.arg(k), sheet(i, k));
        }
    } else {
        entry.insert("itmhttp"_L1, 1);
        entry.insert("itmlink"_L1, base + u"key2.mp3"_s);
        entry.insert("itmlyrics"_L1, sheet(i, 0));
        entry.insert("itmchord"_L1, sheet(i, 2));
    }
    return entry;
}

// The floor: the same statements through the C API.
class BareSqlite
{
public:
    using Value = std::variant<std::monostate, qint64, QByteArray>;
    using Row = QList<Value>;

    explicit BareSqlite(const QString &path)
    {
        check(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), "open");
        sqlite3_busy_timeout(m_db, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("PRAGMA wal_autocheckpoint = 0");
        exec("PRAGMA cache_size = -32768");
        m_create = prepare("INSERT OR IGNORE INTO playlists (id, title, type) VALUES (?, ?, ?)");
        m_remove = prepare("DELETE FROM media_playlists WHERE id = ? AND playlistId = ?");
        m_downloaded = prepare(u"SELECT %1 FROM downloads WHERE id = ?"_s.arg(Downloads::downloadscolumns.join(u',')).toUtf8());
        m_insert = prepare(u"INSERT OR REPLACE INTO media_playlists (%1) VALUES (%2)"_s
                               .arg(Media::playlistscolumns.join(u','),
                                    QStringList(Media::playlistscolumns.size(), u"?"_s).join(u','))
                               .toUtf8());
    }
    ~BareSqlite()
    {
        for (sqlite3_stmt *statement : {m_create, m_remove, m_downloaded, m_insert})
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    static Row row(const QVariantList &values)
    {
        Row out;
        for (const QVariant &value : values) {
            if (value.isNull())
                out.append(std::monostate());
            else if (value.typeId() == QMetaType::QString)
                out.append(value.toString().toUtf8());
            else
                out.append(value.toLongLong());
        }
        return out;
    }

    void restore(const QList<Row> &playlists, const QList<Row> &entries)
    {
        exec("BEGIN");
        for (const Row &playlist : playlists)
            run(m_create, playlist);
        for (const Row &entry : entries) {
            run(m_remove, {entry[0], entry[1]});
            bind(m_downloaded, {entry[0]});
            while (sqlite3_step(m_downloaded) == SQLITE_ROW) {
            }
            sqlite3_reset(m_downloaded);
            run(m_insert, entry);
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
    static void bind(sqlite3_stmt *statement, const Row &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const Value &value = values[i];
            if (const auto *number = std::get_if<qint64>(&value))
                sqlite3_bind_int64(statement, i + 1, *number);
            else if (const auto *text = std::get_if<QByteArray>(&value))
                sqlite3_bind_text(statement, i + 1, text->constData(), int(text->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(statement, i + 1);
        }
    }
    void run(sqlite3_stmt *statement, const Row &values)
    {
        bind(statement, values);
        check(sqlite3_step(statement), "step");
        sqlite3_reset(statement);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_create = nullptr;
    sqlite3_stmt *m_remove = nullptr;
    sqlite3_stmt *m_downloaded = nullptr;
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

    QJsonArray playlists;
    for (int p = 1; p <= playlistCount; ++p)
        playlists.append(QJsonObject{{u"playlistid"_s, p}, {u"name"_s, u"Playlist %1"_s.arg(p)}, {u"type"_s, u"audio"_s}});
    QJsonArray media;
    for (int i = 0; i < entryCount; ++i)
        media.append(answerEntry(i));
    const QByteArray answer =
        QJsonDocument(QJsonObject{{u"status"_s, u"ok"_s}, {u"playlists"_s, playlists}, {u"media"_s, media}}).toJson(QJsonDocument::Compact);

    // The floor's rows: what the program stores, converted beforehand.
    const PlaylistsBackup decoded = PlaylistsBackup::fromJson(answer);
    QList<BareSqlite::Row> floorPlaylists, floorEntries;
    for (const Playlists &playlist : decoded.playlists)
        floorPlaylists.append(BareSqlite::row({playlist.id, playlist.title, playlist.type}));
    for (const Media &entry : decoded.media)
        floorEntries.append(BareSqlite::row(QVariantList{entry.id, *entry.playlistId}
                                            + ColumnFields::values(entry, Media::mediaColumnFields())));
    out << u"%1 entries in %2 playlists, an answer of %3 MB\n"_s.arg(entryCount).arg(playlistCount).arg(double(answer.size()) / 1e6, 0, 'f', 1);

    const QString floorPath = folder.filePath(u"floor.db"_s);
    {
        SQLiteDbProvider maker(floorPath);
        maker.open().waitForFinished();
    }
    BareSqlite bare(floorPath);
    SQLiteDbProvider db(folder.filePath(u"program.db"_s));
    db.insertUser(Userdata{u"ana@example.com"_s, u"Ana"_s}).waitForFinished();
    EventBus bus(nullptr);
    ContentService service(QUrl(u"http://127.0.0.1:9"_s)); // asked nothing
    PlaylistsModel playlistsModel(db, bus, service);
    BackupModel model(service, db, playlistsModel);
    QEventLoop waiting;
    QString failure;
    const auto merging = [&]() -> QCoro::Task<> {
        try {
            co_await model.merge(u"playlist"_s, answer);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        waiting.quit();
    };

    QList<double> program, floor, databasePart;
    for (int run = 0; run <= runs; ++run) {
        double programMs = 0, floorMs = 0, databaseMs = 0;
        const auto programRun = [&] {
            QElapsedTimer clock;
            clock.start();
            merging();
            waiting.exec();
            programMs = double(clock.nsecsElapsed()) / 1e6;
            db.open().waitForFinished(); // behind the checkpoint a long log queues
            // The database part alone, for the breakdown.
            clock.restart();
            db.restorePlaylists(decoded.playlists, decoded.media).waitForFinished();
            databaseMs = double(clock.nsecsElapsed()) / 1e6;
            db.open().waitForFinished();
        };
        const auto floorRun = [&] {
            QElapsedTimer clock;
            clock.start();
            bare.restore(floorPlaylists, floorEntries);
            floorMs = double(clock.nsecsElapsed()) / 1e6;
            bare.checkpoint();
        };
        if (run % 2 == 0) {
            programRun();
            floorRun();
        } else {
            floorRun();
            programRun();
        }
        if (!failure.isEmpty()) {
            out << "the restore failed: " << failure << "\n";
            return 2;
        }
        out << u"run %1: program %2 ms (its database part %3 ms), floor %4 ms%5\n"_s.arg(run)
                   .arg(programMs, 0, 'f', 1)
                   .arg(databaseMs, 0, 'f', 1)
                   .arg(floorMs, 0, 'f', 1)
                   .arg(run == 0 ? u" (warm-up, not counted)"_s : QString());
        out.flush();
        if (run > 0) {
            program.append(programMs);
            floor.append(floorMs);
            databasePart.append(databaseMs);
        }
    }
    int stored = 0;
    for (int p = 1; p <= playlistCount; ++p) {
        auto counting = db.getPlaylistsMediaCount(p);
        counting.waitForFinished();
        stored += counting.result();
    }
    if (stored != entryCount) {
        out << "the program's playlists hold " << stored << " entries, not " << entryCount << "\n";
        return 2;
    }

    const double ratio = median(databasePart) / median(floor);
    out << u"median of %1 runs: program (BackupModel::merge: decoding, one transaction, reload) %2 ms (%3), "
           "%4x the floor; its database part (SQLiteDbProvider::restorePlaylists) %5 ms (%6); "
           "floor (sqlite3, the same statements in one transaction) %7 ms (%8); "
           "database part to floor %9 (limit %10x)\n"_s.arg(runs)
               .arg(median(program), 0, 'f', 1)
               .arg(spread(program))
               .arg(median(program) / median(floor), 0, 'f', 2)
               .arg(median(databasePart), 0, 'f', 1)
               .arg(spread(databasePart))
               .arg(median(floor), 0, 'f', 1)
               .arg(spread(floor))
               .arg(ratio, 0, 'f', 2)
               .arg(maxRatio, 0, 'f', 1);
    return ratio > maxRatio ? 1 : 0;
}
