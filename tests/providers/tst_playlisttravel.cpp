// Playlists that leave the computer and come back: the playlist file (its form, its decoder
// and the files it refuses), export with the M3U8 of the downloaded items, import as a new
// playlist in one transaction, and "Baixar tudo" over real transfers from 127.0.0.1.
#include "app/EventBus.h"
#include "app/Preferences.h"
#include "database/SQLiteDbProvider.h"
#include "downloads/DownloadPool.h"
#include "models/FormatError.h"
#include "models/MediaListModel.h"
#include "models/PlaylistFile.h"
#include "providers/DownloadsModel.h"
#include "providers/PlaylistDownloader.h"
#include "providers/PlaylistTransfer.h"
#include "providers/PlaylistsModel.h"
#include "service/ContentService.h"
#include "support/PlaylistInsertFault.h"
#include "support/AwaitTask.h"
#include "support/FakeContentService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only a prefix for addresses that are stored and compared. The test that really downloads takes
// its addresses from FakeContentService.
const QString service = u"http://127.0.0.1:9/media/"_s;

// A catalogue item with its eight keys.
Media catalogueItem(qint64 id)
{
    Media media;
    media.id = id;
    // Quotes, accented letters and a line break are there on purpose: the title has to survive
    // JSON escaping, and the M3U8 must still keep it on one line.
    media.title = u"Faixa %1 \"ação\"\n"_s.arg(id);
    media.category = u"Louvor"_s;
    media.mediaType = u"audio"_s;
    media.coverPhoto = service + u"covers/%1.png"_s.arg(id);
    // Milliseconds: the M3U8 test expects 41 seconds from this value.
    media.duration = 41000;
    media.commentsCount = 2;
    media.likesCount = 3;
    media.viewsCount = 4;
    media.canDownload = true;
    media.userLiked = false;
    media.http = true;
    media.streamUrl = service + u"%1.wav"_s.arg(id);
    media.stream_url_minus_four = service + u"%1-m4.wav"_s.arg(id);
    media.stream_url_minus_three = service + u"%1-m3.wav"_s.arg(id);
    media.stream_url_minus_two = service + u"%1-m2.wav"_s.arg(id);
    media.stream_url_minus_one = service + u"%1-m1.wav"_s.arg(id);
    media.stream_url_plus_one = service + u"%1-p1.wav"_s.arg(id);
    media.stream_url_plus_two = service + u"%1-p2.wav"_s.arg(id);
    media.stream_url_plus_three = service + u"%1-p3.wav"_s.arg(id);
    media.lyrics = u"[00:01.00]Linha"_s;
    // Gives all seven other keys the same lyrics, so a key that the playlist file dropped would
    // read back empty and be noticed.
    for (auto member : {&Media::lyrics_minus_four, &Media::lyrics_minus_three, &Media::lyrics_minus_two,
                        &Media::lyrics_minus_one, &Media::lyrics_plus_one, &Media::lyrics_plus_two,
                        &Media::lyrics_plus_three})
        media.*member = media.lyrics;
    media.chord = u"[00:01.00]C"_s;
    media.chord_plus_one = u"[00:01.00]C#"_s;
    return media;
}

// An item in one key only (as a download or a player's copy keeps it).
Media singleKeyItem(qint64 id, const QString &streamUrl)
{
    Media media = catalogueItem(id);
    // Clears the seven other streams but leaves the lyrics of every key, so the item differs from
    // a catalogue item only in its streams.
    for (auto member : {&Media::stream_url_minus_four, &Media::stream_url_minus_three, &Media::stream_url_minus_two,
                        &Media::stream_url_minus_one, &Media::stream_url_plus_one, &Media::stream_url_plus_two,
                        &Media::stream_url_plus_three})
        media.*member = u""_s;
    media.streamUrl = streamUrl;
    return media;
}

// What must survive the trip: title, order, type, the stream it plays.
QStringList shape(const QList<Media> &entries)
{
    QStringList out;
    // The id is put in first and the texts together in one call, so a percent sign inside a title
    // is not taken for a placeholder.
    for (const Media &entry : entries)
        out.append(u"%1|%2|%3|%4|%5|%6"_s.arg(entry.id).arg(entry.title, entry.mediaType, entry.streamUrl,
                                                  entry.stream_url_plus_one, entry.chord));
    return out;
}

QByteArray fileJson(const QString &name, const QList<Media> &entries)
{
    // The playlist id is fixed at 7. The tests of bad files look for that number in the text, so
    // it cannot change here alone.
    return PlaylistFile{Playlists{7, name, u"audio"_s}, entries}.toJson();
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    // Gives an empty path when the file cannot be written in full. On success the file is closed
    // on return, so its data is on disk before a test imports it.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return file.fileName();
}

// One program: its folder, database, downloads and playlists.
struct Program
{
    // The folder is declared first and so removed last, after the preferences and the database
    // that keep their files in it.
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(u"preferences.json"_s)};
    SQLiteDbProvider database{dir.filePath(u"tonvela.db"_s)};
    EventBus bus{nullptr};
    ContentService contentService{QUrl(u"http://127.0.0.1:9"_s)}; // asked nothing here
    DownloadPool pool;
    std::unique_ptr<DownloadsModel> downloads;
    std::unique_ptr<PlaylistsModel> playlists;
    std::unique_ptr<PlaylistTransfer> transfer;

    Program()
    {
        // The pool and the database must be ready before the models that use them are made. The
        // transfer comes last because it is given both the playlists and the downloads.
        pool.start().waitForFinished();
        database.open().waitForFinished();
        downloads = std::make_unique<DownloadsModel>(pool, database, preferences, bus, folder());
        playlists = std::make_unique<PlaylistsModel>(database, bus, contentService);
        transfer = std::make_unique<PlaylistTransfer>(database, *playlists, *downloads);
        // The folder may become known only once the event loop turns, and downloaded() writes into
        // it, so no test may start before this.
        QTRY_VERIFY(!downloads->downloadFolder().isEmpty());
        awaitTask(playlists->getPlaylists());
    }

    ~Program()
    {
        // Goes in the opposite order to the constructor: the transfer was given the downloads
        // model and must not outlive it.
        transfer.reset();
        downloads.reset();
        awaitTask(preferences.getBool(u"fixture"_s)); // reads under way end before the store goes
    }

    QString folder() const { return dir.filePath(u"media"_s); }

    qint64 playlist(const QString &title, const QList<Media> &entries)
    {
        auto creating = database.newPlaylist(title, u"audio"_s);
        creating.waitForFinished();
        const qint64 id = creating.result();
        // Entries are stored one after another, each waited for, so their order in the playlist is
        // the order of the list.
        for (const Media &entry : entries)
            database.addMediaToPlaylists(entry, id).waitForFinished();
        // The writes went past the model, so it is reloaded here and count() already includes the
        // new playlist.
        awaitTask(playlists->getPlaylists());
        return id;
    }

    QList<Media> entries(qint64 playlistId)
    {
        // Reads the database and not the model, so the checks see what was really stored.
        auto reading = database.getAllPlaylistsMedia(playlistId);
        reading.waitForFinished();
        return reading.result();
    }

    QList<Playlists> all()
    {
        auto reading = database.getAllPlaylists();
        reading.waitForFinished();
        return reading.result();
    }

    // A finished download of `media` whose file is in the media folder.
    void downloaded(const Media &media, const QByteArray &contents = "RIFF")
    {
        Downloads row = Downloads::mapCurrentDownloadMedia(media, media.streamUrl, media.lyrics, media.chord, {});
        // The row keeps both addresses: downloadUrl is where the item came from and streamUrl is
        // the bare name of its file. Item 2 from ".../2.wav" becomes "2.wav". Import and export
        // rely on this pair to go from one to the other.
        row.downloadUrl = media.streamUrl;
        row.streamUrl = DownloadsModel::fileNameFor(media.id, media.streamUrl);
        QFile file(QDir(folder()).filePath(row.streamUrl));
        // The file is made before the row, so the model never loads a download whose file is
        // missing.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        database.addNewDownloadItem(row).waitForFinished();
        // Without this reload the downloads model would not know the new row, and
        // isMediaInDownloads() would not find it.
        awaitTask(downloads->getDownloads());
    }

    void failInsertsOfBoom() { failPlaylistInsertsOfBoom(database.path()); }
};

} // namespace

class TestPlaylistTravel : public QObject
{
    Q_OBJECT

    FakeContentService m_service;

    QString served(const QString &path, int size)
    {
        // Serves `size` bytes of audio under `path` and returns the full address. Calling it later
        // for an address that failed before makes that address work, which the retry check uses.
        m_service.serve(path, FakeContentService::Reply{200, QByteArray(size, 'w'), 0, "audio/wav"});
        return m_service.baseUrl().toString() + path;
    }

private slots:
    // Every kind of entry reads back as it was written: a catalogue item with its keys, one in
    // a single key, and a local copy, which travels as its network address.
    void fileReadsBackWhatWasWritten()
    {
        // A local copy plays the bare file name with http off, and only downloadUrl still knows
        // the network address.
        Media local = singleKeyItem(3, u"3.wav"_s);
        local.http = false;
        local.downloadUrl = service + u"3.wav"_s;
        // The first item comes again at the end: a playlist may hold an item twice, and the file
        // must keep both, in place.
        const QList<Media> entries = {catalogueItem(1), singleKeyItem(2, service + u"2.wav"_s), local, catalogueItem(1)};
        const PlaylistFile read = PlaylistFile::fromJson(fileJson(u"Culto de domingo"_s, entries));
        QCOMPARE(read.playlist, (Playlists{7, u"Culto de domingo"_s, u"audio"_s}));
        QCOMPARE(read.entries.size(), 4);

        Media travelled = local;
        // Writing swaps the file name for the network address, so the expected entry is the local
        // one with that single change.
        travelled.streamUrl = local.downloadUrl;
        QCOMPARE(shape(read.entries), shape({entries[0], entries[1], travelled, entries[3]}));
        QCOMPARE(read.entries[0].lyrics_plus_three, entries[0].lyrics);
        QCOMPARE(read.entries[0].stream_url_minus_four, entries[0].stream_url_minus_four);
        // With the network address back in place the entry has to count as a network item again,
        // although it was written with http off.
        QCOMPARE(read.entries[2].http, std::optional(true));
        QCOMPARE(read.entries[1].duration, std::optional<qint64>(41000));
        QCOMPARE(read.entries[1].canDownload, std::optional(true));
    }

    void freeNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        // The plain name is tried first, then (2), (3) and so on until one is free. With "Culto
        // (2)" and "Culto" taken, in whatever order, the result is "Culto (3)"; with only "Culto
        // (2)" taken, the plain name is still free.
        QTest::newRow("free") << QStringList{u"Outra"_s} << u"Culto"_s;
        QTest::newRow("taken") << QStringList{u"Culto"_s} << u"Culto (2)"_s;
        QTest::newRow("second taken too") << QStringList{u"Culto (2)"_s, u"Culto"_s} << u"Culto (3)"_s;
        QTest::newRow("only a numbered one taken") << QStringList{u"Culto (2)"_s} << u"Culto"_s;
    }

    void freeNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QCOMPARE(PlaylistFile::freeName(u"Culto"_s, taken), name);
    }

    // Files that are not a playlist change nothing and say why.
    void badFilesChangeNothing_data()
    {
        const QByteArray good = fileJson(u"Culto"_s, {catalogueItem(1), catalogueItem(2)});
        QByteArray otherPlaylist = good;
        // The match includes the key that follows the id in an entry, so only the entries move to
        // playlist 8 while the playlist itself stays 7. It depends on the key order and spacing of
        // toJson(): if those change, nothing is replaced and the file stays valid.
        otherPlaylist.replace("\"playlistid\":7,\"itmhttp\"", "\"playlistid\":8,\"itmhttp\"");
        QByteArray twoPlaylists = good;
        // Puts a second playlist in front of the real one. The entries still belong to 7, so the
        // number of playlists is the one thing wrong.
        twoPlaylists.replace("\"playlists\":[", "\"playlists\":[{\"playlistid\":8,\"type\":\"audio\",\"name\":\"B\"},");

        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << QByteArray() << u"O arquivo está vazio."_s;
        QTest::newRow("blank") << QByteArray(" \n") << u"O arquivo está vazio."_s;
        // Half of a valid file starts like JSON but never closes, so it fails in the parser and
        // not in the check of its form.
        QTest::newRow("truncated") << good.left(good.size() / 2) << u"não é um JSON válido"_s;
        QTest::newRow("not JSON") << QByteArray("#EXTM3U\n1.wav\n") << u"não é um JSON válido"_s;
        QTest::newRow("a list") << QByteArray("[]") << u"não tem a forma"_s;
        QTest::newRow("no entries") << QByteArray(R"({"playlists":[]})") << u"não tem a forma"_s;
        // Takes the duration out of both entries. The JSON stays valid, so the refusal comes from
        // the decoder, which requires that field.
        QTest::newRow("entry without duration")
            << QByteArray(good).replace("\"duration\":41000,", "") << u"não tem a forma"_s;
        QTest::newRow("no playlist") << QByteArray(R"({"playlists":[],"media":[]})") << u"nenhuma playlist"_s;
        QTest::newRow("two playlists") << twoPlaylists << u"contém 2 playlists"_s;
        QTest::newRow("entry of another playlist") << otherPlaylist << u"itens de outra playlist"_s;
    }

    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, says);
        Program program;
        // A playlist is already there, so the counts at the end show both that nothing was added
        // and that nothing was lost.
        program.playlist(u"Culto"_s, {catalogueItem(5)});
        const QString path = writeFile(program.dir, u"bad.json"_s, contents);
        QSignalSpy finished(program.transfer.get(), &PlaylistTransfer::finished);
        // A refused file makes the task give false instead of throwing; the reason travels only in
        // finished(), as a flag and a message.
        QVERIFY(!awaitTask(program.transfer->importFrom(path)));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        const QString message = finished.first().at(1).toString();
        // The message is a fixed opening followed by the reason, and each row checks only the part
        // that names its own reason.
        QVERIFY2(message.startsWith(u"A playlist não foi importada. "_s) && message.contains(says), qPrintable(message));
        QCOMPARE(program.all().size(), 1);
        QCOMPARE(program.playlists->count(), 1);
    }

    // A 100 MB file (or a folder, or no file) is refused by its size or kind, without reading it.
    void filesRefusedBeforeReading()
    {
        QTemporaryDir dir;
        QFile huge(dir.filePath(u"huge.json"_s));
        // Sets the length without writing the contents, which keeps the test quick. 100 times 1024
        // times 1024 bytes is the "100 MB" in the expected message.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(100LL * 1024 * 1024));
        huge.close();
        const QList<std::pair<QString, QString>> cases = {
            {huge.fileName(), u"O arquivo é grande demais (100 MB); uma playlist exportada tem no máximo 32 MB."_s},
            {dir.path(), u"Isto não é um arquivo de playlist."_s},
            {dir.filePath(u"missing.json"_s), u"O arquivo não foi encontrado."_s},
        };
        for (const auto &[path, says] : cases) {
            // The text of the error matters and not just its type, so it is caught here. Reaching
            // QFAIL means that the file was read after all.
            try {
                PlaylistTransfer::readFile(path);
                QFAIL(qPrintable(path + u" was read"_s));
            } catch (const FormatError &error) {
                QCOMPARE(error.message(), says);
            }
        }
    }

    // Export on one computer, import on a fresh one: the same playlist, and its downloaded
    // items in an M3U8 beside the JSON that names their files relative to it.
    void exportThenImportOnAFreshHome()
    {
        Program first;
        const Media downloaded = singleKeyItem(2, service + u"2.wav"_s);
        first.downloaded(downloaded);
        // Found because downloaded() has reloaded the model. Mapping it back gives the local form
        // of the item, which is how a playlist holds it after a download.
        Media local = Downloads::mapMediaFromDownload(*first.downloads->isMediaInDownloads(2));
        const QList<Media> entries = {catalogueItem(1), local, singleKeyItem(3, service + u"3.wav"_s)};
        const qint64 id = first.playlist(u"Viagem"_s, entries);

        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath(u"Viagem.json"_s);
        QSignalSpy finished(first.transfer.get(), &PlaylistTransfer::finished);
        QVERIFY(awaitTask(first.transfer->exportTo(first.all().first(), path)));
        // Three entries are exported but only item 2 has a file here, so the M3U8 counts one.
        QCOMPARE(finished.first().at(1).toString(), u"Playlist exportada para Viagem.json, com Viagem.m3u8 para os 1 itens baixados."_s);

        QFile m3u8(elsewhere.filePath(u"Viagem.m3u8"_s));
        QVERIFY(m3u8.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(m3u8.readAll()).split(u'\n');
        // The header, the item's information and its path make three lines; the fourth is the
        // empty text after the last line break.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], u"#EXTM3U"_s);
        // 41000 ms becomes 41 seconds, and the line break that ends the title becomes a space.
        // Left in, it would split the entry and the path would no longer follow its information
        // line.
        QCOMPARE(lines[1], u"#EXTINF:41,Faixa 2 \"ação\" "_s);
        QVERIFY(QDir::isRelativePath(lines[2]));
        // The path is resolved from the folder of the M3U8, as a player would do. Canonical paths
        // are compared because a relative path can climb through ".." and reach the same file by
        // another spelling.
        QCOMPARE(QFileInfo(QDir(elsewhere.path()).filePath(lines[2])).canonicalFilePath(),
                 QFileInfo(QDir(first.folder()).filePath(u"2.wav"_s)).canonicalFilePath());

        // Has its own folder and an empty database, so nothing the first program downloaded is
        // known to it.
        Program fresh;
        QVERIFY(awaitTask(fresh.transfer->importFrom(path)));
        QCOMPARE(fresh.all().size(), 1);
        QCOMPARE(fresh.all().first().title, u"Viagem"_s);
        QCOMPARE(fresh.all().first().type, u"audio"_s);
        QCOMPARE(fresh.playlists->count(), 1);
        // On the fresh computer the downloaded item streams from where it came from.
        QList<Media> expected = first.entries(id);
        // The first program still holds the file name for this entry, so the expected value is
        // changed to the address it was downloaded from.
        expected[1].streamUrl = expected[1].downloadUrl;
        QCOMPARE(shape(fresh.entries(fresh.all().first().id)), shape(expected));
    }

    // A taken name gets " (2)"; an entry whose stream was downloaded here plays its file.
    void importUsesTheLocalDownloadsAndAFreeName()
    {
        Program program;
        program.playlist(u"Culto"_s, {});
        program.playlist(u"Culto (2)"_s, {});
        const Media here = singleKeyItem(2, service + u"2.wav"_s);
        program.downloaded(here);
        // Same item, different stream: only "3.wav" is downloaded, while the entry plays
        // "3-p2.wav". A match by id would play the wrong key, so the entry has to keep streaming.
        Media otherKey = singleKeyItem(3, service + u"3-p2.wav"_s);
        program.downloaded(singleKeyItem(3, service + u"3.wav"_s)); // another key of item 3
        const QString path = writeFile(program.dir, u"in.json"_s, fileJson(u"Culto"_s, {catalogueItem(1), here, otherKey}));

        QSignalSpy finished(program.transfer.get(), &PlaylistTransfer::finished);
        QVERIFY(awaitTask(program.transfer->importFrom(path)));
        QCOMPARE(finished.first().at(1).toString(), u"Playlist \"Culto (3)\" importada com 3 item(s)."_s);
        // A new playlist comes after the existing ones, so the imported one is the last.
        const Playlists made = program.all().last();
        QCOMPARE(made.title, u"Culto (3)"_s);
        QCOMPARE(program.playlists->count(), 3);
        const QList<Media> stored = program.entries(made.id);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].streamUrl, catalogueItem(1).streamUrl);
        // The download's address equals the entry's stream, so the entry is stored in its local
        // form: http off and the bare file name.
        QCOMPARE(stored[1].http, std::optional(false));
        QCOMPARE(stored[1].streamUrl, u"2.wav"_s);
        QCOMPARE(stored[2].http, std::optional(true));
        QCOMPARE(stored[2].streamUrl, otherKey.streamUrl);
    }

    // A failure while storing leaves no playlist and no entry behind.
    void importIsOneTransaction()
    {
        Program program;
        Media boom = catalogueItem(2);
        boom.title = u"boom"_s;
        // The failing entry comes second, so the playlist and its first entry are at stake when
        // the insert breaks. Both have to be taken back.
        const QString path = writeFile(program.dir, u"in.json"_s, fileJson(u"Culto"_s, {catalogueItem(1), boom}));
        program.failInsertsOfBoom();
        QSignalSpy finished(program.transfer.get(), &PlaylistTransfer::finished);
        QVERIFY(!awaitTask(program.transfer->importFrom(path)));
        // A storage failure has its own message and gives no reason about the file, because the
        // file was fine.
        QCOMPARE(finished.first().at(1).toString(), u"A playlist não pôde ser gravada neste aparelho; nada foi mudado."_s);
        QVERIFY(program.all().isEmpty());
        // With the playlist gone there is no id to ask for. 1 is what the first row of an empty
        // SQLite table gets, so leftover entries would be found under it.
        QVERIFY(program.entries(1).isEmpty());
    }

    // "Baixar tudo": what streams is downloaded, five at a time, the playlist's rows switch to
    // the files; a failure is listed and tried again; stream-only items are left as they are.
    void downloadAllFollowsThePlaylist()
    {
        Program program;
        Media youtube = singleKeyItem(9, u"dQw4w9WgXcQ"_s);
        // The type makes this entry stream-only: it is counted in streamOnly() and never becomes a
        // download.
        youtube.mediaType = u"video"_s;
        youtube.videoType = u"youtube_video"_s;
        QList<Media> entries;
        // Item i has 1000 times i bytes, so the six files add up to 21000, the number expected
        // from the byte counters below.
        for (int i = 1; i <= 6; ++i)
            entries.append(singleKeyItem(i, served(u"/media/all/%1.wav"_s.arg(i), 1000 * i)));
        // Nothing is served under this path yet, so item 7 fails on the first run.
        const QString missing = m_service.baseUrl().toString() + u"/media/all/7.wav"_s;
        entries.append(singleKeyItem(7, missing));
        // A row the database rewrote says "no download" whatever the catalogue said; an audio
        // item downloads all the same, as from the player.
        entries[1].canDownload = false;
        entries.append(youtube);
        entries.append(entries.first()); // the same stream twice: one download
        // Rows 0 to 5 are the served items, row 6 is the one that fails, row 7 is stream-only and
        // row 8 repeats row 0. The row numbers in the checks below depend on this order.
        const qint64 id = program.playlist(u"Tudo"_s, entries);

        MediaListModel items;
        // Filled from the database, so the downloader gets the entries as a playlist's screen
        // would have them after storing.
        items.setItems(program.entries(id));
        PlaylistDownloader downloader(*program.downloads);
        QSignalSpy allDone(&downloader, &PlaylistDownloader::allDone);
        downloader.downloadAll(&items, id);
        QVERIFY(downloader.running());
        // Six served streams and the missing one. The repeated stream counts once, and the
        // stream-only item is kept out of the total.
        QCOMPARE(downloader.total(), 7);
        QCOMPARE(downloader.streamOnly(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!downloader.running(), 20000);
        // The failure leaves done() one short of total(), and it adds nothing to either byte
        // count.
        QCOMPARE(downloader.done(), 6);
        QCOMPARE(downloader.bytesTotal(), 21000);
        QCOMPARE(downloader.bytesReceived(), 21000);
        QCOMPARE(downloader.failures().size(), 1);
        const QVariantMap failure = downloader.failures().first().toMap();
        QCOMPARE(failure.value(u"url"_s).toString(), missing);
        QCOMPARE(failure.value(u"title"_s).toString(), entries[6].title);
        QVERIFY(!failure.value(u"message"_s).toString().isEmpty());
        // The run has ended, but allDone() is held back as long as a failure is listed.
        QVERIFY(allDone.isEmpty());

        // Each row of a finished one plays its file now, the duplicate too.
        const QList<Media> stored = program.entries(id);
        // Row 8 has the id of row 0, so both must point to "1.wav" although it was fetched only
        // once. Row 1 is the one marked as not downloadable.
        for (int row : {0, 1, 5, 8}) {
            QCOMPARE(stored[row].http, std::optional(false));
            QCOMPARE(stored[row].streamUrl, u"%1.wav"_s.arg(stored[row].id));
            QVERIFY(QFile::exists(QDir(program.folder()).filePath(stored[row].streamUrl)));
        }
        // Entries without a file must keep their network form, or they would point to something
        // that is not there.
        QCOMPARE(stored[6].http, std::optional(true));
        QCOMPARE(stored[7].streamUrl, youtube.streamUrl);

        // The same address now answers, so the retry can succeed. retry() finds the failed item by
        // its stream address, the value listed under "url".
        served(u"/media/all/7.wav"_s, 500);
        downloader.retry(missing);
        QVERIFY(downloader.running());
        QTRY_COMPARE_WITH_TIMEOUT(allDone.size(), 1, 20000);
        // The retry adds to the earlier run instead of starting a new count: six and one make 7,
        // and the failure leaves the list.
        QCOMPARE(downloader.done(), 7);
        QVERIFY(downloader.failures().isEmpty());
        QCOMPARE(program.entries(id)[6].streamUrl, u"7.wav"_s);

        // Pressed again, everything already plays locally: done at once, nothing fetched.
        const qsizetype requests = m_service.requests().size();
        // The list still held the network addresses from before the run. It has to be filled again
        // for the downloader to see that the entries are local.
        items.setItems(program.entries(id));
        downloader.downloadAll(&items, id);
        // Items that already have their file count as done from the start, so done() reaches 7
        // without a transfer.
        QCOMPARE(downloader.done(), 7);
        // Checked without waiting: with nothing left to fetch, downloadAll() signals allDone()
        // before it returns.
        QCOMPARE(allDone.size(), 2);
        QCOMPARE(m_service.requests().size(), requests);
    }
};

QTEST_MAIN(TestPlaylistTravel)
#include "tst_playlisttravel.moc"
