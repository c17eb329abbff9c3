/*
 * Runs the SQLite provider against real database files in temporary folders and checks what comes
 * back through its futures: records, counts, ids and the exceptions of failed operations. A
 * fixture gives every test function and data row its own folder, provider and one stored playlist;
 * wait() turns a future into a plain result or a thrown exception. Where the provider's own answer
 * is not proof enough, a second connection to the same file reads the raw columns, or plants
 * values, triggers and deletions that the provider must then cope with. Tests that use this
 * connection to alter how the file is kept, or that replace the file, destroy the provider first
 * and build a new one afterwards. Records are filled, printed and searched for null texts through
 * their Qt properties, so a new property is covered without touching the helpers.
 */
#include "database/DatabaseError.h"
#include "database/SQLiteDbProvider.h"
#include "database/SqlConnection.h"
#include "models/Downloads.h"
#include "models/FormatError.h"
#include "models/Media.h"
#include "models/Playlists.h"
#include "models/Userdata.h"
#include "support/TempHome.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <linux/capability.h>
#include <memory>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// Readable failure output for the records (QTest finds these by argument-dependent lookup).
namespace {
// Walks the meta-object's properties, inherited ones included, so a Downloads prints its Media
// part too. The returned buffer comes from qstrdup() because QTest frees what toString() gives it
// with delete[].
template<class Record>
char *describe(const Record &record)
{
    QString text;
    QDebug out(&text);
    out.nospace().noquote() << Record::staticMetaObject.className() << '(';
    for (int i = 0; i < Record::staticMetaObject.propertyCount(); ++i) {
        const QMetaProperty property = Record::staticMetaObject.property(i);
        out << property.name() << '=' << property.readOnGadget(&record) << ' ';
    }
    out << ')';
    return qstrdup(text.toUtf8().constData());
}
} // namespace
// These overloads stand in the global namespace on purpose: argument-dependent lookup searches the
// namespace of the record type and does not look into the unnamed namespace where describe()
// lives. Without them a failed QCOMPARE could not print the two records.
char *toString(const Media &media) { return describe(media); }
char *toString(const Downloads &download) { return describe(download); }
char *toString(const Playlists &playlist) { return describe(playlist); }
char *toString(const Userdata &user) { return describe(user); }

namespace {

// Waits for a database operation on this thread; a failure is rethrown here.
template<class T>
T wait(QFuture<T> future)
{
    // This call itself throws the exception stored in the future. A QFuture<void> has no result to
    // fetch, so for the void operations this is the line that makes a failure visible.
    future.waitForFinished();
    // The branch must be discarded at compile time: for void there is no value to return.
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// A second, plain connection to the same file: sees what was really stored and can store
// what the program never would.
class RawDb
{
public:
    // The random name lets several of these connections live at once; addDatabase() with a name
    // already in use would replace the earlier connection. A file that cannot be opened ends in an
    // exception, so a test does not go on with a dead connection.
    explicit RawDb(const QString &path)
        : m_name(u"raw-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        // A local handle only: the object keeps the connection's name and looks the handle up when
        // it needs it, so that none is left over when the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        // The provider may hold a lock on the file at the same moment; SQLite then retries for up
        // to 5000 ms before it reports the file as busy.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    // The order matters: close first, then remove. The handle used for closing is a temporary that
    // is gone by the end of its statement, as removeDatabase() warns about handles still in use.
    // The argument false keeps the lookup from opening a closed connection again.
    ~RawDb()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Runs one statement of any kind and returns its rows as plain lists. A statement without a
    // result, such as DROP or UPDATE, gives an empty list. The query is local, so its read ends on
    // return and does not hold the file while the test goes on with the provider.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.prepare(sql))
            throw std::runtime_error((sql + u": "_s + query.lastError().text()).toStdString());
        // Values are bound by position: the first goes to the first question mark of the
        // statement.
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error((sql + u": "_s + query.lastError().text()).toStdString());
        QList<QVariantList> out;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            out.append(row);
        }
        return out;
    }
    // Both value(0) calls fall back to a default when there is no row or no column, so an empty
    // result comes out as an invalid QVariant, which toInt() turns into 0.
    QVariant value(const QString &sql) const { return rows(sql).value(0).value(0); }
    QStringList tables() const
    {
        // Ordering by rowid lists the tables in the order they were created, which makes the
        // comparison with sixTables one of order as well as of names. SQLite's own bookkeeping
        // tables are left out.
        QStringList names;
        for (const auto &row : rows(u"SELECT name FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"_s))
            names.append(row.first().toString());
        return names;
    }

private:
    QString m_name;
};

// In the order of creation. The position of "categories" at the front counts: the test that drops
// this table expects the remaining ones as sixTables.mid(1).
const QStringList sixTables = {u"categories"_s, u"playlists"_s,  u"bookmarks"_s,
                               u"media_playlists"_s, u"downloads"_s, u"userdata"_s};

// The media columns shared by the three media tables, in table order.
const QStringList mediaColumns = {
    u"category"_s, u"title"_s, u"coverPhoto"_s, u"mediaType"_s, u"videoType"_s, u"description"_s,
    u"downloadUrl"_s, u"canDownload"_s, u"userLiked"_s, u"http"_s, u"duration"_s, u"commentsCount"_s,
    u"likesCount"_s, u"streamUrl"_s, u"viewsCount"_s,
    u"stream_url_minus_four"_s, u"stream_url_minus_three"_s, u"stream_url_minus_two"_s,
    u"stream_url_minus_one"_s, u"stream_url_plus_three"_s, u"stream_url_plus_two"_s, u"stream_url_plus_one"_s,
    u"lyrics"_s, u"lyrics_minus_four"_s, u"lyrics_minus_three"_s, u"lyrics_minus_two"_s, u"lyrics_minus_one"_s,
    u"lyrics_plus_three"_s, u"lyrics_plus_two"_s, u"lyrics_plus_one"_s,
    u"chord"_s, u"chord_minus_four"_s, u"chord_minus_three"_s, u"chord_minus_two"_s, u"chord_minus_one"_s,
    u"chord_plus_three"_s, u"chord_plus_two"_s, u"chord_plus_one"_s};
// The columns that must be declared INTEGER; tableColumns() expects TEXT for whatever is not named
// here, so a new integer column has to be added to this list as well.
const QStringList integerColumns = {u"id"_s, u"playlistId"_s, u"canDownload"_s, u"userLiked"_s, u"http"_s,
                                    u"duration"_s, u"commentsCount"_s, u"likesCount"_s, u"viewsCount"_s,
                                    u"timeStamp"_s, u"progress"_s};

// Sets every text property of a record (inherited ones too) to "<name> <tag>".
template<class Record>
void fillTexts(Record &record, const QString &tag)
{
    // With the tag "7" the title becomes "title 7" and the lyrics "lyrics 7". As no two texts of a
    // record are alike, a value stored in or read from the wrong column shows up in the
    // comparison.
    const QMetaObject &meta = Record::staticMetaObject;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // Only properties whose type is exactly QString are written; numbers, flags and optional
        // values are left for the caller. A failed QVERIFY here leaves this function, not the test
        // that called it, though the test still counts as failed.
        if (property.metaType() == QMetaType::fromType<QString>())
            QVERIFY(property.writeOnGadget(&record, u"%1 %2"_s.arg(QLatin1String(property.name()), tag)));
    }
}

// The names of the text properties that are null (absent), which == does not tell from "".
template<class Record>
QStringList nullTexts(const Record &record)
{
    // Used next to QCOMPARE on the records: a title set to "" is not listed, while lyrics that
    // were never set are. Comparing the lists for the record written and the record read shows
    // whether an absent text came back as NULL or turned into an empty one.
    QStringList names;
    const QMetaObject &meta = Record::staticMetaObject;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.metaType() == QMetaType::fromType<QString>()
            && property.readOnGadget(&record).toString().isNull())
            names.append(QLatin1String(property.name()));
    }
    return names;
}

// A small item: a few texts, flags set (a stored flag must never be NULL), the rest absent.
Media media(qint64 id, const QString &streamUrl = {})
{
    Media m;
    m.id = id;
    m.title = u"Item %1"_s.arg(id);
    m.coverPhoto = u"http://127.0.0.1/covers/%1.jpg"_s.arg(id);
    // The check is isNull(), not isEmpty(): leaving out the argument gives an address made from
    // the id, while an empty string passed on purpose is kept.
    m.streamUrl = streamUrl.isNull() ? u"http://127.0.0.1/stream/%1.mp3"_s.arg(id) : streamUrl;
    m.downloadUrl = u"http://127.0.0.1/download/%1.mp3"_s.arg(id);
    m.canDownload = true;
    m.userLiked = false;
    m.http = true;
    return m;
}

// An item with every field set, each text distinct.
Media fullMedia(qint64 id)
{
    // playlistId stays unset, because it depends on the table the item is stored in; inPlaylist()
    // adds it to the expected value.
    Media m;
    m.id = id;
    fillTexts(m, QString::number(id));
    m.commentsCount = 3;
    m.likesCount = 40;
    m.duration = 185000;
    // Larger than a 32-bit integer can hold (2147483647 at most), so a count cut down to 32 bits
    // on its way into the file or back would not compare equal.
    m.viewsCount = 1234567890123;
    m.canDownload = true;
    m.userLiked = false;
    m.http = true;
    return m;
}

// The three flags are the opposite of those in fullMedia(), and the time stamp may be absent,
// which the ordering test needs for a row with no time. The status is not touched here.
Downloads fullDownload(qint64 id, std::optional<qint64> timeStamp)
{
    Downloads d;
    d.id = id;
    fillTexts(d, QString::number(id));
    d.commentsCount = 1;
    d.likesCount = 2;
    d.duration = 3000;
    d.viewsCount = 4;
    d.canDownload = false;
    d.userLiked = true;
    d.http = false;
    d.progress = 100;
    d.timeStamp = timeStamp;
    return d;
}

// The download row of an item, as the download manager writes it.
Downloads asDownload(const Media &m)
{
    Downloads d;
    // Assigns through the base class, so only the Media part is copied and the fields that belong
    // to the download itself are set below.
    static_cast<Media &>(d) = m;
    // A download row has no playlist column; an item taken out of a playlist must not bring its
    // playlist along.
    d.playlistId.reset();
    d.timeStamp = 1700000000000000;
    d.progress = 100;
    // An empty text, not a null one: the column gets "" and not NULL.
    d.taskId = u""_s;
    return d;
}

// Works on its own copy, so the caller's item stays unchanged. std::nullopt removes the playlist,
// as expected of rows from tables that do not store one. A Downloads passed in is cut down to its
// Media part.
Media inPlaylist(Media m, std::optional<qint64> playlistId)
{
    m.playlistId = playlistId;
    return m;
}

// Keeps the order of the records, so a comparison of ids checks order, duplicates and completeness
// at once.
template<class Record>
QList<qint64> ids(const QList<Record> &records)
{
    QList<qint64> out;
    for (const Record &record : records)
        out.append(record.id);
    return out;
}

// A file that cannot be opened gives an empty array, the same as an empty file; comparisons that
// rely on this need contents that are not empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders as needed and replaces the previous contents. The checks return from
// this function only, so it has to stay void and the caller goes on after a failure.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The files a database at `path` was moved aside to.
QStringList asideFiles(const QString &path)
{
    // The pattern takes the whole file name followed by ".broken-", so the database itself and its
    // -wal and -shm companions do not match. A missing folder gives an empty list.
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + u".broken-*"_s}, QDir::Files);
}

// While it lives, the permission bits of files hold for this thread, and for the threads it
// starts, even when the tests run as root (whom they do not stop otherwise): the capability
// that overrides them leaves the thread's effective set, to come back at the end.
class PermissionBitsHold
{
public:
    // Reads the thread's capability sets, clears one bit in a copy and writes the copy back. Only
    // the effective set changes; the permitted set keeps the capability, and this is what allows
    // the destructor to raise it again without further rights.
    PermissionBitsHold()
    {
        m_held = syscall(SYS_capget, &m_header, m_saved) == 0;
        // Version 3 of the interface has 64-bit sets, handed over as two structures of 32 bits
        // each. Both halves must go back to the kernel, even though only one changes.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // CAP_DAC_OVERRIDE is capability 1, so the index is 0 and the mask is 2: the second bit of
        // the first half is cleared and the others stay as they were.
        lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        // Held only if both calls succeeded. For a user without the capability the bit was clear
        // already and writing the same sets back is allowed, so this gives true for ordinary users
        // too.
        m_held = m_held && syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionBitsHold()
    {
        // Nothing was lowered if the constructor failed, and m_saved may then hold only zeros;
        // writing those would take every capability from the thread.
        if (m_held)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool isHeld() const { return m_held; }

private:
    // The pid 0 names the calling thread. The raw system calls affect that thread alone, so
    // constructor and destructor have to run on the same one.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_held = false;
};

} // namespace

// QTest calls init() before and cleanup() after each test function, and once more for each row of
// its data, so tests may damage or delete their database without regard to the others. A test that
// replaces m_db leaves the new one to cleanup().
class TestSQLiteDbProvider : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder, so it is also destroyed before it if cleanup() does not run: the
    // provider must let go of the file before the folder is deleted.
    std::unique_ptr<SQLiteDbProvider> m_db;
    qint64 m_playlist = 0; // a playlist that exists in every fixture

    // The fixture does not make the "databases" folder; the provider has to create it together
    // with the file.
    QString dbPath() const { return m_dir->filePath(u"databases/tonvela_database.db"_s); }
    SQLiteDbProvider &db() { return *m_db; }
    // The reset comes first on purpose. A plain assignment would construct the new provider while
    // the old one is still alive, and a test of what is in the file could then be answered through
    // a connection that never closed.
    void reopen()
    {
        m_db.reset();
        m_db = std::make_unique<SQLiteDbProvider>(dbPath());
    }

    // Stores an item in one of the three media tables, the way the program's callers do.
    void store(const QString &table, const Media &m)
    {
        // Waits for the operation, so a failed write throws here and not in some later read. Any
        // other table name goes to the downloads, so the names in the data rows must be spelled
        // exactly.
        if (table == u"bookmarks")
            wait(db().bookmarkMedia(m));
        else if (table == u"media_playlists")
            wait(db().addMediaToPlaylists(m, m_playlist));
        else
            wait(db().addNewDownloadItem(asDownload(m)));
    }
    // Brings the three tables to one type so that the same test body can compare them. The order
    // is the one the provider returns.
    QList<Media> readAll(const QString &table)
    {
        if (table == u"bookmarks")
            return wait(db().getAllMediaBookmarks());
        if (table == u"media_playlists")
            return wait(db().getAllPlaylistsMedia(m_playlist));
        // Each download is cut down to its Media part as it is appended; progress, time stamp and
        // task id are not compared by tests that read this way.
        QList<Media> out;
        for (const Downloads &d : wait(db().getAllDownloads()))
            out.append(d);
        return out;
    }
    // What reading `m` back from `table` gives: only playlist rows know their playlist.
    Media readBackOf(const QString &table, const Media &m) const
    {
        // An item with playlistId 99 is expected back with the fixture's playlist when it was
        // stored in media_playlists, and with no playlist at all from bookmarks or downloads.
        return inPlaylist(m, table == u"media_playlists" ? std::optional<qint64>(m_playlist) : std::nullopt);
    }

    static void addTableColumn()
    {
        QTest::addColumn<QString>("table");
    }

private slots:
    // Creating the playlist is also what makes the file: a provider that has only been
    // constructed, or only been asked something, has not written one yet. Tests that open a RawDb
    // straight away depend on this write having finished.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_db = std::make_unique<SQLiteDbProvider>(dbPath());
        m_playlist = wait(db().newPlaylist(u"Fixture"_s, u"audio"_s));
    }
    // The provider goes first, then the folder with its file.
    void cleanup()
    {
        m_db.reset();
        m_dir.reset();
    }

    // --- the file ---

    void newFileHasTheSixTablesVersionOneAndWal()
    {
        // WAL mode is recorded in the file itself, so a connection that never asked for it sees it
        // too; this is why the raw connection can check what the provider chose.
        RawDb raw(dbPath());
        QCOMPARE(raw.tables(), sixTables);
        QCOMPARE(raw.value(u"PRAGMA user_version"_s).toInt(), 1);
        QCOMPARE(raw.value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    }

    // The expected columns are spelled out here and compared both with the file and with the
    // program's own lists. An empty "declared" list skips the second comparison. An empty
    // "primaryKey" means the table has none, as media_playlists, where the same item may appear
    // more than once.
    void tableColumns_data()
    {
        addTableColumn();
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("declared"); // the program's own column list
        QTest::addColumn<QString>("primaryKey");

        QTest::newRow("categories") << u"categories"_s
                                    << QStringList{u"id"_s, u"title"_s, u"thumbnailUrl"_s} << QStringList()
                                    << u"id"_s;
        QTest::newRow("playlists") << u"playlists"_s << QStringList{u"id"_s, u"title"_s, u"type"_s}
                                   << Playlists::columns << u"id"_s;
        QTest::newRow("bookmarks") << u"bookmarks"_s << QStringList{u"id"_s} + mediaColumns
                                   << Media::bookmarkscolumns << u"id"_s;
        QTest::newRow("media_playlists") << u"media_playlists"_s
                                         << QStringList{u"id"_s, u"playlistId"_s} + mediaColumns
                                         << Media::playlistscolumns << QString();
        QStringList downloads = QStringList{u"id"_s} + mediaColumns;
        // Each insert goes in front of the one before, so the three end up in reverse order of
        // these lines: duration, timeStamp, progress, taskId, commentsCount.
        downloads.insert(downloads.indexOf(u"commentsCount"_s), u"taskId"_s);
        downloads.insert(downloads.indexOf(u"taskId"_s), u"progress"_s);
        downloads.insert(downloads.indexOf(u"progress"_s), u"timeStamp"_s);
        QTest::newRow("downloads") << u"downloads"_s << downloads << Downloads::downloadscolumns << u"id"_s;
        QTest::newRow("userdata") << u"userdata"_s << QStringList{u"email"_s, u"name"_s} << Userdata::columns
                                  << QString();
    }
    void tableColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, declared);
        QFETCH(QString, primaryKey);

        QStringList expected;
        // Builds texts such as "id INTEGER" and "title TEXT", so that name, type and position of a
        // column are compared in one list.
        for (const QString &column : columns)
            expected.append(column + (integerColumns.contains(column) ? u" INTEGER"_s : u" TEXT"_s));
        QStringList actual;
        QStringList keys;
        RawDb raw(dbPath());
        // In a row of table_info, field 1 is the column's name, field 2 its declared type and
        // field 5 its place in the primary key, which is 0 for a column outside the key.
        for (const auto &row : raw.rows(u"PRAGMA table_info(%1)"_s.arg(table))) {
            actual.append(row.at(1).toString() + u' ' + row.at(2).toString());
            if (row.at(5).toInt() > 0)
                keys.append(row.at(1).toString());
        }
        QCOMPARE(actual, expected);
        QCOMPARE(keys.join(u','), primaryKey);
        // Runs only for tables with a list of their own in the program. If such a list and the
        // table drift apart in order, statements that name columns from the one and read positions
        // from the other would mix up fields.
        if (!declared.isEmpty())
            QCOMPARE(declared, columns);
    }

    // Stores something in several tables, closes the provider, removes one table behind its back
    // and opens the file again: the data must be there and the removed table must not.
    void existingFileIsOpenedAsItIs()
    {
        const Media item = fullMedia(7);
        wait(db().bookmarkMedia(item));
        wait(db().insertUser({u"ana@example.org"_s, u"Ana"_s}));
        m_db.reset();
        {
            // A table missing from an existing file must stay missing: opening creates nothing.
            RawDb raw(dbPath());
            raw.rows(u"DROP TABLE categories"_s);
        }
        reopen();
        QCOMPARE(wait(db().getAllMediaBookmarks()), QList<Media>{item});
        QCOMPARE(wait(db().getAllPlaylists()), (QList<Playlists>{{m_playlist, u"Fixture"_s, u"audio"_s}}));
        QCOMPARE(wait(db().getUserData()).value_or(Userdata()), (Userdata{u"ana@example.org"_s, u"Ana"_s}));
        RawDb raw(dbPath());
        // The first name, "categories", is the table that was dropped; the other five must still
        // be there in their old order.
        QCOMPARE(raw.tables(), sixTables.mid(1));
        QCOMPARE(raw.value(u"PRAGMA user_version"_s).toInt(), 1);
    }

    // Questions asked before anything is stored are answered without making the file; the
    // first change makes it whole. A file made meanwhile by another connection is read.
    void questionsBeforeTheFirstChangeMakeNoFile()
    {
        // Uses providers of its own, since the fixture's has already written its file. The folder
        // "later" does not exist either.
        const Media item = fullMedia(7);
        const Userdata ana{u"ana@example.org"_s, u"Ana"_s};
        const QString path = m_dir->filePath(u"later/tonvela_database.db"_s);
        SQLiteDbProvider fresh(path);
        QCOMPARE(wait(fresh.getUserData()), std::nullopt);
        QVERIFY(wait(fresh.getAllPlaylists()).isEmpty());
        QVERIFY(wait(fresh.getAllDownloads()).isEmpty());
        QVERIFY(!wait(fresh.isMediaBookmarked(item)));
        // The id belongs to a playlist in the fixture's file, not in this one; with no file the
        // count is 0 and no error.
        QCOMPARE(wait(fresh.getPlaylistsMediaCount(m_playlist)), 0);
        QVERIFY(!QFileInfo::exists(path));

        // The first write has to create the folder, the file and all six tables, not just the
        // table it needs.
        wait(fresh.bookmarkMedia(item));
        QCOMPARE(wait(fresh.getAllMediaBookmarks()), QList<Media>{item});
        {
            RawDb raw(path);
            QCOMPARE(raw.tables(), sixTables);
            QCOMPARE(raw.value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
        }

        const QString otherPath = m_dir->filePath(u"other/tonvela_database.db"_s);
        SQLiteDbProvider asking(otherPath);
        // This answer is given while there is no file. The provider must not remember that: the
        // same question below has to look again and find the file another provider has made.
        QCOMPARE(wait(asking.getUserData()), std::nullopt);
        {
            SQLiteDbProvider storing(otherPath);
            wait(storing.insertUser(ana));
        }
        QCOMPARE(wait(asking.getUserData()).value_or(Userdata()), ana);
    }

    // The expected path is worked out after TempHome is in place, because the standard locations
    // follow the home folder in force at the time of the call.
    void defaultPathIsInTheAppDataFolder()
    {
        TempHome home;
        QVERIFY(home.isValid());
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + u"/databases/tonvela_database.db"_s;
        // Checked before any provider opens its file: if the redirection did not work, the test
        // would otherwise write into the real data folder of whoever runs it.
        QVERIFY(expected.startsWith(home.path() + u'/'));
        SQLiteDbProvider provider;
        QCOMPARE(provider.path(), expected);
        // Constructing a provider without arguments must only settle the path; it is open() that
        // creates the file.
        QVERIFY(!QFileInfo::exists(expected));
        wait(provider.open());
        QVERIFY(QFileInfo::exists(expected));
        QCOMPARE(RawDb(expected).tables(), sixTables);
    }

    // The two ways a path can be blocked: the folder cannot be made because a file has its name,
    // or the file cannot be opened because a folder has its name.
    void failuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("blocker"); // made where the database needs something else
        QTest::addColumn<bool>("folder");     // the blocker is a folder, not a file
        QTest::addColumn<QString>("path");
        QTest::newRow("a file where the folder should be") << u"databases"_s << false << u"databases/tonvela.db"_s;
        QTest::newRow("a folder where the file should be") << u"tonvela.db"_s << true << u"tonvela.db"_s;
    }
    void failuresReachTheCaller()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, folder);
        QFETCH(QString, path);
        QTemporaryDir dir;
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(blocker));
        else
            write(dir.filePath(blocker), QByteArray(4096, 'x'));

        SQLiteDbProvider provider(dir.filePath(path));
        // The failure has to come out of every later call as well, questions included. A blocked
        // path must not be taken for a file that does not exist yet, which would be answered with
        // an empty list.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, wait(provider.open()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, wait(provider.getAllPlaylists()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, wait(provider.bookmarkMedia(media(1))));
    }

    // A file that cannot be read as a database is moved aside and a new one made in its place;
    // an empty file is a database with nothing in it yet, and kept.
    void unreadableFileIsMovedAside_data()
    {
        // Null and empty are told apart here. A null array asks the test to take the first 100
        // bytes of the real file, which do not exist yet when this function runs; an array made
        // from "" is not null and stands for a file of length zero.
        QTest::addColumn<QByteArray>("bytes"); // what the file holds; empty: a database's first 100 bytes
        QTest::addColumn<bool>("movedAside");
        QTest::newRow("garbage") << QByteArray("not a database at all\n").repeated(200) << true;
        QTest::newRow("a database's header only") << QByteArray() << true;
        QTest::newRow("half a page of zeros") << QByteArray(2048, '\0') << true;
        QTest::newRow("zero length") << QByteArray("") << false;
    }
    // Replaces a database that holds data with the given bytes, then checks that the provider
    // starts afresh, can store again and has kept the replaced bytes where they can be found.
    void unreadableFileIsMovedAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, movedAside);
        // Something to lose: if the old contents were still reachable, this user would be found
        // again below.
        wait(db().insertUser({u"ana@example.org"_s, u"Ana"_s}));
        m_db.reset();
        if (bytes.isNull())
            bytes = contents(dbPath()).left(100);
        // These companions belong to the database that was here before. Left in place, they could
        // be applied to the new bytes and change what is being tested.
        QFile::remove(dbPath() + u"-wal"_s);
        QFile::remove(dbPath() + u"-shm"_s);
        write(dbPath(), bytes);

        if (movedAside) {
            // Does more than silence the warning: the test fails if the message does not arrive.
            // So it is set up only for the rows where a move is expected. The pattern asks for a
            // date of eight digits and a time of six in the new name.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"is not a database; moved to .*tonvela_database\\.db\\.broken-"
                                                    "[0-9]{8}-[0-9]{6}, starting a new one"_s));
        }
        reopen();
        // Opens the file outright, so that the move does not depend on how the first question is
        // answered.
        wait(db().open());
        QCOMPARE(wait(db().getUserData()), std::nullopt);
        QCOMPARE(wait(db().getAllPlaylists()), QList<Playlists>());
        wait(db().insertUser({u"bo@example.org"_s, u"Bo"_s}));
        QCOMPARE(wait(db().getUserData()).value_or(Userdata()), (Userdata{u"bo@example.org"_s, u"Bo"_s}));
        QCOMPARE(RawDb(dbPath()).tables(), sixTables);

        const QStringList aside = asideFiles(dbPath());
        QCOMPARE(aside.size(), movedAside ? 1 : 0);
        // The file set aside must hold exactly the bytes that were there, since it is the only
        // copy left of what the user had.
        if (movedAside)
            QCOMPARE(contents(QFileInfo(dbPath()).dir().filePath(aside.first())), bytes);
    }

    // A file this process may only read is read as it is (whatever its journal: switching it
    // to WAL would be a write); writes to it fail, and say why.
    void readOnlyFileIsReadAndRefusesWrites_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("WAL, as the program makes them") << u"wal"_s;
        // "delete" is SQLite's name for the rollback journal that is removed after each
        // transaction.
        QTest::newRow("rollback journal") << u"delete"_s;
    }
    void readOnlyFileIsReadAndRefusesWrites()
    {
        QFETCH(QString, journal);
        wait(db().insertUser({u"ana@example.org"_s, u"Ana"_s}));
        m_db.reset();
        QCOMPARE(RawDb(dbPath()).value(u"PRAGMA journal_mode = %1"_s.arg(journal)).toString(), journal);
        QVERIFY(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Taken before the provider opens the file, for the comparison at the end.
        const QByteArray before = contents(dbPath());
        {
            PermissionBitsHold bits; // the database thread starts under it
            // Failing to lower the capability matters only for root; for anybody else the
            // permission bits hold anyway and the test can go on.
            if (!bits.isHeld() && geteuid() == 0)
                QSKIP("running as root and cannot drop CAP_DAC_OVERRIDE: no file is read-only to this process");
            // Capabilities belong to a thread and are inherited when it starts. A thread started
            // here keeps the lowered set even after the block ends and the test's own thread has
            // its rights back.
            m_db = std::make_unique<SQLiteDbProvider>(dbPath());
        }

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"is read-only: it is read, nothing is stored"_s));
        QCOMPARE(wait(db().getUserData()).value_or(Userdata()), (Userdata{u"ana@example.org"_s, u"Ana"_s}));
        QCOMPARE(wait(db().getAllPlaylists()), (QList<Playlists>{{m_playlist, u"Fixture"_s, u"audio"_s}}));
        // A plain try block, as the message has to be looked at as well: it must tell the user
        // that the file is read-only.
        try {
            wait(db().insertUser({u"bo@example.org"_s, u"Bo"_s}));
            QFAIL("a write to a read-only file did not fail");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().contains(u"read-only, nothing was stored"_s), qPrintable(error.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, wait(db().bookmarkMedia(media(1))));
        QCOMPARE(wait(db().getAllMediaBookmarks()), QList<Media>());

        // Closed first, so that anything the provider might still write on closing is in the file
        // when it is compared.
        m_db.reset();
        QCOMPARE(contents(dbPath()), before);
        // A file that refuses writes must not be mistaken for one that is not a database and be
        // moved away.
        QCOMPARE(asideFiles(dbPath()), QStringList());
    }

    // --- downloads ---

    void addNewDownloadItemKeepsTheStoredRow()
    {
        // An item already stored wins over a later one with the same id, the opposite of what
        // bookmarks do. The second download differs in time, address, flag and title, so taking
        // over any one of them would show.
        Downloads first = fullDownload(5, 1000);
        first.playlistId = 4;                      // not stored
        first.status = Downloads::Status::Started; // not stored: every stored download is finished
        first.title = u""_s;                       // "" stays "", not absent
        wait(db().addNewDownloadItem(first));

        Downloads second = fullDownload(5, 2000);
        second.http = true;
        second.streamUrl = u"http://127.0.0.1/stream/5.mp3"_s;
        second.title = u"Changed"_s;
        wait(db().addNewDownloadItem(second));

        // What should come back is the first item without the two things that the table does not
        // store.
        Downloads expected = first;
        expected.playlistId.reset();
        expected.status = Downloads::Status::Finished;
        const QList<Downloads> stored = wait(db().getAllDownloads());
        QCOMPARE(stored, QList<Downloads>{expected});
        // Equality alone would accept a NULL title for the "" set above; this comparison does not.
        QCOMPARE(nullTexts(stored.first()), nullTexts(expected));
    }

    // The times are 200, none, 300 and 100 for the ids 1 to 4, which gives 3, 1, 4 and then 2, the
    // one without a time.
    void downloadsNewestFirstWithoutTimeLast()
    {
        wait(db().addNewDownloadItem(fullDownload(1, 200)));
        wait(db().addNewDownloadItem(fullDownload(2, std::nullopt)));
        wait(db().addNewDownloadItem(fullDownload(3, 300)));
        wait(db().addNewDownloadItem(fullDownload(4, 100)));
        QCOMPARE(ids(wait(db().getAllDownloads())), (QList<qint64>{3, 1, 4, 2}));
    }

    // A second row with another id is present throughout, so a lookup or a deletion that ignores
    // the id cannot pass.
    void downloadLookupAndDeletion()
    {
        const Downloads kept = fullDownload(8, 10);
        wait(db().addNewDownloadItem(kept));
        const Downloads target = fullDownload(9, 20);
        QVERIFY(!wait(db().isMediainDownloads(target)));
        QCOMPARE(wait(db().getDownloadedmedia(target)), std::nullopt);

        wait(db().addNewDownloadItem(target));
        QVERIFY(wait(db().isMediainDownloads(target)));
        // Asks with an item that shares only the id with the stored row; the texts and flags
        // differ, and the row must still be found.
        const std::optional<Media> found = wait(db().getDownloadedmedia(media(9)));
        QVERIFY(found.has_value());
        QCOMPARE(*found, inPlaylist(target, std::nullopt)); // the Media part of the row

        // Not waited for: the question on the next line must be answered after this deletion all
        // the same.
        db().deleteDownloadMedia(9);
        QVERIFY(!wait(db().isMediainDownloads(target)));
        QCOMPARE(wait(db().getDownloadedmedia(target)), std::nullopt);
        QCOMPARE(ids(wait(db().getAllDownloads())), QList<qint64>{8});
    }

    // --- bookmarks ---

    void bookmarkingAgainReplacesTheRow()
    {
        // The first item has every field set, the second only a few. Equality with the second
        // shows that the whole row was replaced and that no lyrics or chords of the first are left
        // in it.
        wait(db().bookmarkMedia(fullMedia(3)));
        Media again = media(3);
        again.title = u"Second"_s;
        again.canDownload = false;
        again.userLiked = true;
        wait(db().bookmarkMedia(again));
        QCOMPARE(wait(db().getAllMediaBookmarks()), QList<Media>{again});
        QVERIFY(wait(db().isMediaBookmarked(again)));
        QVERIFY(!wait(db().isMediaBookmarked(media(4))));
    }

    void bookmarksInIdOrderAndDeletion()
    {
        // Stored as 30, 10, 20, so neither the order of insertion nor its reverse would give the
        // expected list.
        for (qint64 id : {30, 10, 20})
            wait(db().bookmarkMedia(media(id)));
        QCOMPARE(ids(wait(db().getAllMediaBookmarks())), (QList<qint64>{10, 20, 30}));
        db().deleteBookmarkedMedia(20);
        QCOMPARE(ids(wait(db().getAllMediaBookmarks())), (QList<qint64>{10, 30}));
        QVERIFY(!wait(db().isMediaBookmarked(media(20))));
    }

    // --- playlists ---

    void playlistIdsAreNeverReused()
    {
        // Deletes the playlist with the highest id and then makes another: taking the highest id
        // present plus one would give 2 again, while 3 is required. Otherwise something that still
        // refers to a deleted playlist would suddenly mean the new one.
        QCOMPARE(m_playlist, 1);
        const qint64 second = wait(db().newPlaylist(u"Second"_s, u"video"_s));
        QCOMPARE(second, 2);
        db().deletePlaylist(second);
        QVERIFY(!wait(db().isPlaylistExist(second)));
        const qint64 third = wait(db().newPlaylist(u"Third"_s, u"audio"_s));
        QCOMPARE(third, 3);

        db().deletePlaylist(third);
        // Only playlist 1 is left in the file at this point, so the 4 expected next cannot be
        // worked out from the rows; it has to come from a counter that was stored.
        reopen(); // the counter lives in the file
        QCOMPARE(wait(db().newPlaylist(u"Fourth"_s, u"audio"_s)), 4);
        QVERIFY(wait(db().isPlaylistExist(m_playlist)));
    }

    void playlistsListedInIdOrder()
    {
        // A playlist stored with a given id moves the counter forward, so the next one made
        // without an id is 21 and not 2.
        wait(db().newPlaylistwithID(20, u"Imported"_s, u"video"_s));
        QCOMPARE(wait(db().newPlaylist(u"Later"_s, u"audio"_s)), 21);
        wait(db().newPlaylistwithID(5, u"Old"_s, u"audio"_s));
        // The same id again replaces title and type and adds no second row.
        wait(db().newPlaylistwithID(5, u"Renamed"_s, u"video"_s));
        QVERIFY(wait(db().isPlaylistExist(5)));

        const QList<Playlists> expected = {{m_playlist, u"Fixture"_s, u"audio"_s},
                                           {5, u"Renamed"_s, u"video"_s},
                                           {20, u"Imported"_s, u"video"_s},
                                           {21, u"Later"_s, u"audio"_s}};
        QCOMPARE(wait(db().getAllPlaylists()), expected);

        const QList<QVariantMap> maps = wait(db().getAllPlaylistsMap());
        QCOMPARE(maps.size(), expected.size());
        for (qsizetype i = 0; i < maps.size(); ++i) {
            // A QVariantMap sorts its keys, so this compares the set of names whatever order they
            // were put in.
            QCOMPARE(maps[i].keys(), (QStringList{u"name"_s, u"playlistid"_s, u"type"_s}));
            QCOMPARE(maps[i].value(u"playlistid"_s).toLongLong(), expected[i].id);
            QCOMPARE(maps[i].value(u"name"_s).toString(), expected[i].title);
            QCOMPARE(maps[i].value(u"type"_s).toString(), expected[i].type);
        }
    }

    // --- playlist items ---

    void addingTwiceGivesTwoRowsRemovedTogether()
    {
        // The second playlist holds the same item, so that a removal which forgets to look at the
        // playlist is noticed.
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        const Media item = media(7);
        wait(db().addMediaToPlaylists(item, m_playlist));
        wait(db().addMediaToPlaylists(item, m_playlist));
        wait(db().addMediaToPlaylists(item, other));
        QVERIFY(wait(db().isMediaAddedToPlaylist(item, m_playlist)));
        QCOMPARE(wait(db().getPlaylistsMediaCount(m_playlist)), 2);
        QCOMPARE(wait(db().getAllPlaylistsMedia(m_playlist)).size(), 2);

        // One call takes out both rows of the item in this playlist; the count falls from 2 to 0.
        db().removeMediaFromPlaylist(item, m_playlist);
        QCOMPARE(wait(db().getPlaylistsMediaCount(m_playlist)), 0);
        QVERIFY(!wait(db().isMediaAddedToPlaylist(item, m_playlist)));
        QCOMPARE(wait(db().getAllPlaylistsMedia(other)), QList<Media>{inPlaylist(item, other)});
    }

    void deletingOnePlaylistsItemsLeavesTheOther()
    {
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        const Media item = media(7);
        wait(db().addMediaToPlaylists(item, m_playlist));
        wait(db().addMediaToPlaylists(item, other));
        // Here everything in one playlist is deleted without naming an item; the copy in the other
        // must stay.
        db().deletePlaylistsMedia(m_playlist);
        QVERIFY(!wait(db().isMediaAddedToPlaylist(item, m_playlist)));
        QVERIFY(wait(db().isMediaAddedToPlaylist(item, other)));
        QCOMPARE(wait(db().getAllPlaylistsMedia(other)), QList<Media>{inPlaylist(item, other)});
    }

    void playlistKeepsInsertionOrder()
    {
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        for (qint64 id : {5, 3, 9, 1}) {
            wait(db().addMediaToPlaylists(media(id), m_playlist));
            // The two playlists are filled in turns, so their rows alternate in the table. The
            // second receives 95, 97, 91 and 99, an order that sorting by id would not give
            // either.
            wait(db().addMediaToPlaylists(media(100 - id), other));
        }
        QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), (QList<qint64>{5, 3, 9, 1}));
        QCOMPARE(ids(wait(db().getAllPlaylistsMedia(other))), (QList<qint64>{95, 97, 91, 99}));

        // An item removed and added again goes to the end and does not take its old place. With 5
        // gone from the front, item 3 now provides the playlist's cover.
        db().removeMediaFromPlaylist(media(5), m_playlist);
        wait(db().addMediaToPlaylists(media(5), m_playlist));
        QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), (QList<qint64>{3, 9, 1, 5}));
        QCOMPARE(wait(db().getPlayListFirstMediaThumbnail(m_playlist)), media(3).coverPhoto);
    }

    // Three outcomes are kept apart: a playlist without items gives "", a first item without a
    // cover gives a null string, and in that case the cover of the second item is not used
    // instead.
    void firstThumbnail_data()
    {
        QTest::addColumn<QStringList>("covers"); // of the items added, in order
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("expectNull");
        QTest::newRow("no items") << QStringList() << u""_s << false;
        QTest::newRow("first has a cover") << QStringList{u"a.jpg"_s, u"b.jpg"_s} << u"a.jpg"_s << false;
        QTest::newRow("first has none") << QStringList{QString(), u"b.jpg"_s} << QString() << true;
    }
    void firstThumbnail()
    {
        QFETCH(QStringList, covers);
        QFETCH(QString, expected);
        QFETCH(bool, expectNull);
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        wait(db().addMediaToPlaylists(media(50), other)); // another playlist's items never count
        for (qsizetype i = 0; i < covers.size(); ++i) {
            Media item = media(i + 1);
            item.coverPhoto = covers[i];
            wait(db().addMediaToPlaylists(item, m_playlist));
        }
        const QString thumbnail = wait(db().getPlayListFirstMediaThumbnail(m_playlist));
        QCOMPARE(thumbnail, expected);
        // Needed besides the comparison above, which treats a null and an empty string as equal.
        QCOMPARE(thumbnail.isNull(), expectNull);
    }

    // The items handed over carry no playlist; the result must have the one named in the call.
    // Item b is also in another playlist, where the replacement must not touch it.
    void replacingItemsGivesTheNewOrderAndLeavesOtherPlaylists()
    {
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        const Media a = fullMedia(1), b = fullMedia(2), c = fullMedia(3);
        for (const Media &item : {a, b, c})
            wait(db().addMediaToPlaylists(item, m_playlist));
        wait(db().addMediaToPlaylists(b, other));

        wait(db().replacePlaylistsMedia(m_playlist, {c, a, b}));
        const QList<Media> expected = {inPlaylist(c, m_playlist), inPlaylist(a, m_playlist), inPlaylist(b, m_playlist)};
        QCOMPARE(wait(db().getAllPlaylistsMedia(m_playlist)), expected);
        QCOMPARE(wait(db().getAllPlaylistsMedia(other)), QList<Media>{inPlaylist(b, other)});
        // Reads the order once more through a new provider, so it is proved to be in the file.
        reopen();
        QCOMPARE(wait(db().getAllPlaylistsMedia(m_playlist)), expected);
    }

    // A failure in the middle of a change that takes several statements (made here by a
    // trigger another connection adds to the file) leaves the playlist as it was.
    void interruptedChangeLeavesThePlaylistAsItWas_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("deletePlaylist"); // deletePlaylistWithMedia, else a reorder
        // With the list 3, boom, 1 the first insert goes through and the second fails, so the
        // change is broken off when part of it has already been done.
        QTest::newRow("reorder, the second insert fails")
            << u"BEFORE INSERT ON media_playlists WHEN NEW.title = 'boom'"_s << false;
        QTest::newRow("deleting the playlist, its items' delete fails") << u"BEFORE DELETE ON media_playlists"_s
                                                                        << true;
    }
    // Sets the trigger, lets the change fail, compares with the state before, then removes the
    // trigger and runs the same change again to its end.
    void interruptedChangeLeavesThePlaylistAsItWas()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, deletePlaylist);
        const QList<Media> items = {media(1), media(2), media(3)};
        for (const Media &item : items)
            wait(db().addMediaToPlaylists(item, m_playlist));
        const QList<Media> before = wait(db().getAllPlaylistsMedia(m_playlist));
        RawDb raw(dbPath());
        // RAISE(ABORT) undoes only the statement that set it off and leaves the surrounding
        // transaction open. Taking back the earlier statements of the change is therefore up to
        // the provider, and that is what is tested.
        raw.rows(u"CREATE TRIGGER boom %1 BEGIN SELECT RAISE(ABORT, 'boom'); END"_s.arg(trigger));

        Media boom = media(4);
        boom.title = u"boom"_s;
        if (deletePlaylist)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, wait(db().deletePlaylistWithMedia(m_playlist)));
        else
            QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                     wait(db().replacePlaylistsMedia(m_playlist, {items[2], boom, items[0]})));

        QCOMPARE(wait(db().getAllPlaylistsMedia(m_playlist)), before);
        QVERIFY(wait(db().isPlaylistExist(m_playlist)));
        // The provider's connection would see its own uncommitted changes; the raw one sees only
        // what was committed. Both views must show the old state.
        QCOMPARE(raw.value(u"SELECT COUNT(*) FROM media_playlists"_s).toInt(), items.size());
        QCOMPARE(raw.value(u"SELECT COUNT(*) FROM playlists"_s).toInt(), 1);

        // Nothing of the failed change is left pending: once the trigger is gone it goes through.
        raw.rows(u"DROP TRIGGER boom"_s);
        // A transaction left open by the failure would make this second attempt fail or keep its
        // result from the raw connection, which counts the rows below.
        if (deletePlaylist) {
            wait(db().deletePlaylistWithMedia(m_playlist));
            QVERIFY(!wait(db().isPlaylistExist(m_playlist)));
            QCOMPARE(raw.value(u"SELECT COUNT(*) FROM media_playlists"_s).toInt(), 0);
        } else {
            wait(db().replacePlaylistsMedia(m_playlist, {items[2], boom, items[0]}));
            QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), (QList<qint64>{3, 4, 1}));
        }
    }

    // Statements are prepared once per connection and kept: one used again, one left after
    // reading its first row, and the connection reopened all behave like fresh statements.
    void keptStatementsBehaveLikeFreshOnes()
    {
        // Qt warns that a connection is still in use when it is removed while queries on it exist.
        // Statements kept by the provider must therefore be gone before it closes its connection,
        // which reopen() below puts to the test.
        QTest::failOnWarning(QRegularExpression(u"still in use"_s));
        for (qint64 id : {1, 2, 3})
            wait(db().addMediaToPlaylists(media(id), m_playlist));
        // The second round runs the same statements again; leftovers of the first, such as old
        // bindings or a position in the middle of the rows, would change the answer.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), (QList<qint64>{1, 2, 3}));
            QVERIFY(wait(db().isMediaAddedToPlaylist(media(2), m_playlist)));
        }

        // The cover is read from the first row only; the statement must not keep its read
        // open, which would hide from this connection what another one writes after it.
        QCOMPARE(wait(db().getPlayListFirstMediaThumbnail(m_playlist)), media(1).coverPhoto);
        RawDb raw(dbPath());
        // Written by the other connection. If the cover's statement still held its read open, this
        // provider would go on seeing the old snapshot and count 3 items, not 2.
        raw.rows(u"DELETE FROM media_playlists WHERE id = 3"_s);
        QCOMPARE(wait(db().getPlaylistsMediaCount(m_playlist)), 2);
        QCOMPARE(wait(db().getPlayListFirstMediaThumbnail(m_playlist)), media(1).coverPhoto);
        db().deletePlaylistsMedia(m_playlist);
        QCOMPARE(wait(db().getPlaylistsMediaCount(m_playlist)), 0);
        QCOMPARE(raw.value(u"SELECT COUNT(*) FROM media_playlists"_s).toInt(), 0);

        reopen();
        // After the reopening the statements have to be prepared anew for the new connection. The
        // raw connection stayed open all along and must see the new row too.
        wait(db().addMediaToPlaylists(media(4), m_playlist));
        QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), QList<qint64>{4});
        QCOMPARE(raw.value(u"SELECT COUNT(*) FROM media_playlists"_s).toInt(), 1);
    }

    // Two uses of the same text at once each get a statement of their own.
    void sameStatementUsedTwiceAtOnceReadsIndependently()
    {
        // Adds two playlists to the fixture's one, so the outer loop below has three rows to go
        // through.
        for (const QString &title : {u"Second"_s, u"Third"_s})
            wait(db().newPlaylist(title, u"audio"_s));
        const QString name = u"lent-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            // Works on SqlConnection directly, with a connection of its own and not through the
            // provider. The enclosing block ends the statements, the wrapper and the handle before
            // removeDatabase() is called.
            QSqlDatabase plain = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            plain.setDatabaseName(dbPath());
            QVERIFY(plain.open());
            SqlConnection connection(plain);
            const QString sql = u"SELECT title FROM playlists ORDER BY id"_s;
            QStringList outer, inner;
            auto first = connection.exec(sql);
            while (first->next()) {
                outer.append(first->value(0).toString());
                // Runs the text again while the outer statement is between two rows. If both
                // shared one statement, this would set the outer one back to its start, and it
                // would never give the three titles in order.
                auto second = connection.exec(sql);
                QVERIFY(second->next());
                inner.append(second->value(0).toString());
            }
            QCOMPARE(outer, (QStringList{u"Fixture"_s, u"Second"_s, u"Third"_s}));
            // A fresh start each time round: the inner statement reads its first row in all three
            // passes.
            QCOMPARE(inner, (QStringList{u"Fixture"_s, u"Fixture"_s, u"Fixture"_s}));
        }
        QSqlDatabase::removeDatabase(name);
    }

    void updateAllPlaylistMediaRewritesMatchingRowsOnly()
    {
        const QString url = u"http://127.0.0.1/stream/shared.mp3"_s;
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"audio"_s));
        // Items a and c share the address that is searched for; b and d have others and must stay
        // as they are. Item a is in both playlists, so rows in more than one have to change.
        const Media a = media(1, url), b = media(2), c = media(3, url), d = media(4);
        for (const Media &item : {a, b})
            wait(db().addMediaToPlaylists(item, m_playlist));
        for (const Media &item : {c, d, a})
            wait(db().addMediaToPlaylists(item, other));

        Media fresh = fullMedia(10);
        fresh.userLiked = true;
        // Must be ignored: a rewritten row stays in the playlist it is in.
        fresh.playlistId = 99;
        wait(db().updateAllPlaylistMedia(fresh, url));

        // The rows take over everything from the new item, its id included, except for two things:
        // they keep their own playlist and place in it, and all three flags read back as false,
        // even though they are true in the new item.
        Media rewritten = fresh;
        rewritten.canDownload = rewritten.userLiked = rewritten.http = false;
        QCOMPARE(wait(db().getAllPlaylistsMedia(m_playlist)),
                 (QList<Media>{inPlaylist(rewritten, m_playlist), inPlaylist(b, m_playlist)}));
        QCOMPARE(wait(db().getAllPlaylistsMedia(other)),
                 (QList<Media>{inPlaylist(rewritten, other), inPlaylist(d, other), inPlaylist(rewritten, other)}));
    }

    // The rows show that the two results have separate sources. itmhttp is 1 only if the plus-one
    // address is an empty text, and 0 if it is NULL or set. The link is the stream address only if
    // the stored flag is 0; both 1 and 7 lead to the download address.
    void playlistFiles_data()
    {
        QTest::addColumn<int>("storedHttp");
        QTest::addColumn<QString>("plusOne"); // stream_url_plus_one
        QTest::addColumn<int>("itmhttp");
        QTest::addColumn<bool>("linkIsStream"); // else the download address
        QTest::newRow("remote, plus one empty") << 0 << u""_s << 1 << true;
        QTest::newRow("remote, plus one NULL") << 0 << QString() << 0 << true;
        QTest::newRow("local, plus one set") << 1 << u"p1.mp3"_s << 0 << false;
        QTest::newRow("any other integer is false") << 7 << u""_s << 1 << false;
    }
    void playlistFiles()
    {
        QFETCH(int, storedHttp);
        QFETCH(QString, plusOne);
        QFETCH(int, itmhttp);
        QFETCH(bool, linkIsStream);
        const qint64 other = wait(db().newPlaylist(u"Other"_s, u"video"_s));
        Media item = fullMedia(5);
        item.stream_url_plus_one = plusOne;
        wait(db().addMediaToPlaylists(item, m_playlist));
        wait(db().addMediaToPlaylists(media(6), other));
        // Written past the provider, which stores nothing but 0 and 1 for a flag; the value 7 can
        // get in only this way.
        RawDb(dbPath()).rows(u"UPDATE media_playlists SET http = ? WHERE id = 5"_s, {storedHttp});

        const QList<QVariantMap> files = wait(db().getAllMediaPlaylistsFiles());
        // The second item never had a plus-one address, so its itmhttp is 0, and it is remote, so
        // its link is the stream address. Its lyrics and chords are absent.
        const QList<QVariantMap> expected = {
            {{u"media"_s, 5}, {u"playlistid"_s, m_playlist}, {u"itmhttp"_s, itmhttp},
             {u"itmlink"_s, linkIsStream ? item.streamUrl : item.downloadUrl},
             {u"itmlyrics"_s, item.lyrics}, {u"itmchord"_s, item.chord}},
            {{u"media"_s, 6}, {u"playlistid"_s, other}, {u"itmhttp"_s, 0},
             {u"itmlink"_s, media(6).streamUrl}, {u"itmlyrics"_s, QString()}, {u"itmchord"_s, QString()}}};
        QCOMPARE(files.size(), expected.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(files[i].keys(), expected[i].keys());
            // Compares key by key, so that a failure points to one value. A QVariant compares
            // integers by their value, so the int 5 here equals a 64-bit id from the database.
            for (const QString &key : expected[i].keys())
                QCOMPARE(files[i].value(key), expected[i].value(key));
        }
    }

    // --- the signed-in user ---

    void userData()
    {
        QCOMPARE(wait(db().getUserData()), std::nullopt);
        wait(db().insertUser({u"ana@example.org"_s, u"Ana"_s}));
        QCOMPARE(wait(db().getUserData()).value_or(Userdata()), (Userdata{u"ana@example.org"_s, u"Ana"_s}));
        wait(db().deleteUserData());
        QCOMPARE(wait(db().getUserData()), std::nullopt);

        wait(db().insertUser({u"bo@example.org"_s, QString()}));
        // With no user at all, value_or() gives an empty record and the comparison of the address
        // fails; the optional is not read without a value.
        const Userdata user = wait(db().getUserData()).value_or(Userdata());
        QCOMPARE(user.email, u"bo@example.org"_s);
        QVERIFY(user.name.isNull());
    }

    // --- order, encoding, failures ---

    void unwaitedChangesAreSeenByTheNextQuery()
    {
        // None of these futures is kept or waited for. The changes have to be carried out in the
        // order of the calls: if a deletion overtook its insertion, an even id would remain in the
        // list.
        for (qint64 id = 1; id <= 40; ++id)
            db().bookmarkMedia(media(id));
        for (qint64 id = 2; id <= 40; id += 2)
            db().deleteBookmarkedMedia(id);
        QList<qint64> odd;
        for (qint64 id = 1; id <= 40; id += 2)
            odd.append(id);
        QCOMPARE(ids(wait(db().getAllMediaBookmarks())), odd);

        db().addMediaToPlaylists(media(1), m_playlist);
        db().addMediaToPlaylists(media(2), m_playlist);
        // Same rule across different kinds of change: only item 2 is left if the removal ran after
        // both additions.
        db().removeMediaFromPlaylist(media(1), m_playlist);
        QCOMPARE(ids(wait(db().getAllPlaylistsMedia(m_playlist))), QList<qint64>{2});
        db().deletePlaylistsMedia(m_playlist);
        db().deletePlaylist(m_playlist);
        QCOMPARE(wait(db().getPlaylistsMediaCount(m_playlist)), 0);
        QVERIFY(!wait(db().isPlaylistExist(m_playlist)));

        db().addNewDownloadItem(fullDownload(7, 1));
        db().deleteDownloadMedia(7);
        QVERIFY(!wait(db().isMediainDownloads(fullDownload(7, 1))));
    }

    // In the file 0 means true and 1 means false. Checking only a round trip would miss a change
    // of this meaning, because writing and reading would agree with each other but no longer with
    // existing files.
    void flagsAreStoredInverted_data()
    {
        addTableColumn();
        QTest::addColumn<bool>("canDownload");
        QTest::addColumn<bool>("userLiked");
        QTest::addColumn<bool>("http");
        for (const QString &table : {u"bookmarks"_s, u"media_playlists"_s, u"downloads"_s}) {
            // The two rows are opposites of each other, stored as 0, 1, 0 and as 1, 0, 1, so each
            // flag is tested with both values in each table.
            QTest::addRow("%s, can download, not liked, remote", qPrintable(table)) << table << true << false << true;
            QTest::addRow("%s, no download, liked, local", qPrintable(table)) << table << false << true << false;
        }
    }
    void flagsAreStoredInverted()
    {
        QFETCH(QString, table);
        QFETCH(bool, canDownload);
        QFETCH(bool, userLiked);
        QFETCH(bool, http);
        Media item = media(8);
        item.canDownload = canDownload;
        item.userLiked = userLiked;
        item.http = http;
        store(table, item);

        const auto stored = RawDb(dbPath()).rows(u"SELECT canDownload, userLiked, http FROM %1"_s.arg(table));
        QCOMPARE(stored, (QList<QVariantList>{{qint64(canDownload ? 0 : 1), qint64(userLiked ? 0 : 1),
                                                qint64(http ? 0 : 1)}}));
        QCOMPARE(readAll(table), QList<Media>{readBackOf(table, item)});
    }

    // A flag never set is stored as false: a NULL flag would fail every later read.
    void unsetFlagsAreStoredAsFalse_data()
    {
        addTableColumn();
        for (const QString &table : {u"bookmarks"_s, u"media_playlists"_s, u"downloads"_s})
            QTest::addRow("%s", qPrintable(table)) << table;
    }
    // Resets the flags that media() has set, which gives 1, 1, 1 in the file. Read back, they are
    // false and no longer unset, hence the assignment before the comparison.
    void unsetFlagsAreStoredAsFalse()
    {
        QFETCH(QString, table);
        Media item = media(9);
        item.canDownload.reset();
        item.userLiked.reset();
        item.http.reset();
        store(table, item);

        const auto stored = RawDb(dbPath()).rows(u"SELECT canDownload, userLiked, http FROM %1"_s.arg(table));
        QCOMPARE(stored, (QList<QVariantList>{{qint64(1), qint64(1), qint64(1)}}));
        item.canDownload = item.userLiked = item.http = false;
        QCOMPARE(readAll(table), QList<Media>{readBackOf(table, item)});
    }

    void fullRecordRoundTrips_data()
    {
        addTableColumn();
        QTest::addColumn<Media>("item");
        // Each of its texts is different, which reveals columns that were swapped; the second item
        // below has texts that are absent and texts that are empty.
        Media full = fullMedia(11);
        full.playlistId = 99; // a playlist row belongs to the playlist it was added to, not this one
        Media sparse = media(12);
        sparse.streamUrl = sparse.coverPhoto = QString();
        sparse.title = sparse.lyrics = sparse.chord_plus_one = u""_s; // "" is kept apart from absent
        for (const QString &table : {u"bookmarks"_s, u"media_playlists"_s, u"downloads"_s}) {
            QTest::addRow("%s, every field", qPrintable(table)) << table << full;
            QTest::addRow("%s, empty and absent texts", qPrintable(table)) << table << sparse;
        }
    }
    void fullRecordRoundTrips()
    {
        QFETCH(QString, table);
        QFETCH(Media, item);
        store(table, item);
        const QList<Media> stored = readAll(table);
        QCOMPARE(stored, QList<Media>{readBackOf(table, item)});
        // The row exists if the comparison before it passed, so first() has something to return.
        // It adds the difference between NULL and "" for each text.
        QCOMPARE(nullTexts(stored.first()), nullTexts(item));
    }

    // Each row spoils one column of one table, by a NULL in a flag or by text where a number
    // belongs. The values are pieces of SQL, so NULL stands alone and texts bring their own
    // quotes.
    void malformedRowFailsTheRead_data()
    {
        addTableColumn();
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("sqlValue");
        QTest::newRow("bookmarks, NULL flag") << u"bookmarks"_s << u"canDownload"_s << u"NULL"_s;
        QTest::newRow("bookmarks, text flag") << u"bookmarks"_s << u"http"_s << u"'yes'"_s;
        QTest::newRow("bookmarks, text count") << u"bookmarks"_s << u"viewsCount"_s << u"'many'"_s;
        QTest::newRow("playlist items, NULL flag") << u"media_playlists"_s << u"userLiked"_s << u"NULL"_s;
        QTest::newRow("playlist items, NULL http") << u"media_playlists"_s << u"http"_s << u"NULL"_s;
        QTest::newRow("playlist items, text duration") << u"media_playlists"_s << u"duration"_s << u"'long'"_s;
        QTest::newRow("downloads, NULL flag") << u"downloads"_s << u"http"_s << u"NULL"_s;
        QTest::newRow("downloads, text time stamp") << u"downloads"_s << u"timeStamp"_s << u"'today'"_s;
    }
    void malformedRowFailsTheRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, sqlValue);
        const Media item = media(9);
        store(table, item);
        // Proves that the row can be read before it is spoiled, so the exception further down is
        // due to the changed value.
        QCOMPARE(readAll(table).size(), 1);

        // SQLite does not enforce the declared type: a text that does not look like a number stays
        // a text in an INTEGER column.
        RawDb(dbPath()).rows(u"UPDATE %1 SET %2 = %3"_s.arg(table, column, sqlValue));
        // The whole read has to fail; leaving out the bad row or putting a default in its place
        // would hide the damage.
        QVERIFY_THROWS_EXCEPTION(FormatError, readAll(table));
        if (table == u"media_playlists")
            QVERIFY_THROWS_EXCEPTION(FormatError, wait(db().getAllMediaPlaylistsFiles()));
        // A spoiled time stamp is not among the media columns, so this lookup is not expected to
        // fail over it; a spoiled http flag is, and must be refused here as well.
        if (table == u"downloads" && mediaColumns.contains(column)) // it maps only the Media part
            QVERIFY_THROWS_EXCEPTION(FormatError, wait(db().getDownloadedmedia(item)));
    }
};

// Runs with a QCoreApplication, so no display is needed. The class is declared in this source
// file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSQLiteDbProvider)
#include "tst_sqlitedbprovider.moc"
