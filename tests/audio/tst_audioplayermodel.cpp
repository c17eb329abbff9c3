/*
 * Tests the audio player's model without any sound. A fake engine records the calls made on it as
 * text, such as "play " and an address, and the tests emit its signals by hand to report lengths,
 * positions, completion or errors. Most begin with Fixture::start, which reports a length so that
 * loading ends, then steer the model and compare its state with the recorded calls. Much of the
 * model's work finishes in the event loop, hence the polling QTRY checks; a second model over the
 * same preferences file shows what was kept.
 */
#include "app/ImageCacheFactory.h"
#include "app/ImageDiskCache.h"
#include "app/Preferences.h"
#include "models/MediaListModel.h"
#include "providers/AudioPlayerModel.h"
#include "support/AwaitTask.h"
#include "support/FakeAudioEngine.h"
#include "support/FakeContentService.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

Media item(qint64 id, const QStringList &variants = {u"0"_s})
{
    Media media;
    media.id = id;
    media.title = u"Item %1"_s.arg(id);
    media.http = true;
    media.mediaType = u"audio"_s;
    for (const QString &label : variants) {
        const QString url = u"http://h/%1/%2.wav"_s.arg(id).arg(label);
        const QString chord = u"[00:01.00]C %1"_s.arg(label);
        if (label == u"0") {
            media.streamUrl = url;
            media.chord = chord;
        } else if (label == u"+1") {
            media.stream_url_plus_one = url;
            media.chord_plus_one = chord;
        } else if (label == u"+2") {
            media.stream_url_plus_two = url;
            media.chord_plus_two = chord;
        } else if (label == u"-4") {
            media.stream_url_minus_four = url;
            media.chord_minus_four = chord;
        }
    }
    return media;
}

// A picture of one single colour, encoded in memory: however a dominant colour is worked out, it
// has to come out close to this one.
QByteArray png(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Ids run from 1, so the element at index i has id i + 1; the navigation tests count on this.
QList<Media> queueOf(int count)
{
    QList<Media> queue;
    for (int i = 1; i <= count; ++i)
        queue.append(item(i));
    return queue;
}

QStringList labels(const AudioPlayerModel &model)
{
    QStringList out;
    for (const auto &chip : model.pitchChips())
        out.append(chip.label);
    return out;
}

// A player over a fake engine, with its preferences in a temporary home.
struct Fixture
{
    // Members are destroyed in reverse order, so the home outlasts the preferences file kept in
    // it, and the engine and preferences outlast the model that uses them.
    TempHome home;
    FakeAudioEngine engine;
    Preferences preferences{home.path() + u"/preferences.json"_s};
    std::unique_ptr<AudioPlayerModel> model;

    Fixture() { model = std::make_unique<AudioPlayerModel>(engine, preferences); }
    // Lets the reads and writes still under way finish while the stores exist.
    ~Fixture()
    {
        // The model goes before the wait, so that whatever it left unfinished resumes without it
        // while the engine and the preferences are still there.
        model.reset();
        QTest::qWait(50);
    }

    // Starts element `index` of `queue` and lets the engine report its length.
    void start(const QList<Media> &queue, int index, qint64 durationMs = 215432)
    {
        // Loading must be seen to begin before the length is reported. Otherwise the last wait
        // could pass at once on a model that had not started, and the report would come too early
        // to end the loading.
        awaitTask(model->preparePlaylist(queue, queue[index], index));
        QTRY_VERIFY(model->isLoading());
        emit engine.durationChanged(durationMs);
        QTRY_VERIFY(!model->isLoading());
    }

    // No item gives -1, which no test item has as its id.
    qint64 currentId() const { return model->currentMedia() ? model->currentMedia()->id : -1; }
};

} // namespace

class TestAudioPlayerModel : public QObject
{
    Q_OBJECT

private slots:
    // The start is an index but the expected item an id, one higher: from index 1 of three, next
    // goes from id 2 to id 3. The two ends differ: previous wraps from the first item to the last,
    // while next and completion stay on the last.
    void queueNavigation_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("expected"); // id current afterwards
        QTest::newRow("next in the middle") << 3 << 1 << u"next"_s << 3LL;
        QTest::newRow("next at the end stays") << 3 << 2 << u"next"_s << 3LL;
        QTest::newRow("previous in the middle") << 3 << 1 << u"previous"_s << 1LL;
        QTest::newRow("previous at the start wraps") << 3 << 0 << u"previous"_s << 3LL;
        QTest::newRow("single item: next") << 1 << 0 << u"next"_s << 1LL;
        QTest::newRow("single item: previous") << 1 << 0 << u"previous"_s << 1LL;
        QTest::newRow("completion moves on") << 3 << 0 << u"complete"_s << 2LL;
        QTest::newRow("completion at the end stops") << 3 << 2 << u"complete"_s << 3LL;
    }

    void queueNavigation()
    {
        QFETCH(int, size);
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(qint64, expected);
        Fixture f;
        f.start(queueOf(size), start);
        const int plays = int(f.engine.calls.filter(u"play "_s).size());
        if (action == u"next")
            awaitTask(f.model->skipNext());
        else if (action == u"previous")
            f.model->skipPrevious();
        else
            emit f.engine.stateChanged(AudioEngine::State::Completed);
        QTRY_COMPARE(f.currentId(), expected);
        // start + 1 is the id the test began with. Previous from index 0 of three expects 3
        // against 1, a move and one more play; next from index 2 expects 3 against 3, so no
        // further play may be recorded.
        const bool moved = expected != start + 1;
        QTRY_COMPARE(f.engine.calls.filter(u"play "_s).size(), plays + (moved ? 1 : 0));
        if (action == u"complete" && !moved)
            QVERIFY(!f.model->isPlaying()); // played to the end of the queue
    }

    void repeatReplaysTheSameItem()
    {
        Fixture f;
        f.start(queueOf(1), 0);
        awaitTask(f.model->changeRepeat());
        QVERIFY(f.model->isRepeatMode());
        emit f.engine.stateChanged(AudioEngine::State::Completed);
        // One play from the start and one from the repeat. A queue of one is the telling case,
        // since without repeat a completion on the last item stops.
        QTRY_COMPARE(f.engine.calls.filter(u"play "_s).size(), 2);
        QCOMPARE(f.currentId(), 1);
        // the choice is kept for the next run
        Preferences reread(f.preferences.path());
        AudioPlayerModel later(f.engine, reread);
        QTRY_VERIFY(later.isRepeatMode());
    }

    void copyOfAnItemStartsAtPositionZero()
    {
        Fixture f;
        const QList<Media> queue = queueOf(3);
        // The item with id 3 is handed over without its index, so it plays but counts as position
        // 0. Next therefore goes to index 1, which is id 2, instead of staying at the end of the
        // queue.
        awaitTask(f.model->preparePlaylist(queue, queue[2])); // not said to be an element
        QTRY_COMPARE(f.currentId(), 3);
        QCOMPARE(f.model->currentIndex(), 0);
        awaitTask(f.model->skipNext());
        QTRY_COMPARE(f.currentId(), 2);
    }

    void autoPlayOffPausesEveryStartOnce()
    {
        Fixture f;
        awaitTask(f.preferences.setBool(u"set_auto_play_media"_s, false));
        f.start(queueOf(2), 0);
        QTRY_VERIFY(f.engine.calls.contains(u"pause"_s));
        QTRY_VERIFY(!f.model->isPlaying());
        const auto pauses = f.engine.calls.count(u"pause"_s);
        emit f.engine.durationChanged(215432); // a later report of the same item
        // A call that must not come cannot be polled for, so the event loop gets a moment in which
        // a wrong second pause would show.
        QTest::qWait(20);
        QCOMPARE(f.engine.calls.count(u"pause"_s), pauses);
        awaitTask(f.model->skipNext()); // the next item pauses again once its length is known
        emit f.engine.durationChanged(1000);
        // Asks for at least two pauses since the count was taken: with one counted before, the
        // list must now hold three. A single pause made on the way to the next item would not be
        // enough.
        QTRY_VERIFY(f.engine.calls.count(u"pause"_s) > pauses + 1);
    }

    void autoPlayAbsentPlaysOn()
    {
        Fixture f;
        f.start(queueOf(1), 0);
        QTest::qWait(20);
        QVERIFY(!f.engine.calls.contains(u"pause"_s));
        QVERIFY(f.model->isPlaying());
    }

    // A row gives the variants on offer, the saved one, the one that must play and the chips
    // shown. A saved variant the item lacks falls back to "0", and an item that has only "0" shows
    // no chips, as there is nothing to choose between.
    void savedVariant_data()
    {
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("plays");
        QTest::addColumn<QStringList>("chips");
        const QStringList all = {u"-4"_s, u"0"_s, u"+1"_s, u"+2"_s};
        QTest::newRow("saved +2") << all << u"+2"_s << u"+2"_s << all;
        QTest::newRow("nothing saved") << all << QString() << u"0"_s << all;
        QTest::newRow("saved variant gone") << QStringList{u"0"_s, u"+1"_s} << u"+2"_s << u"0"_s
                                            << QStringList{u"0"_s, u"+1"_s};
        QTest::newRow("only the base: no chips") << QStringList{u"0"_s} << u"+1"_s << u"0"_s << QStringList{};
    }

    void savedVariant()
    {
        QFETCH(QStringList, variants);
        QFETCH(QString, saved);
        QFETCH(QString, plays);
        QFETCH(QStringList, chips);
        Fixture f;
        // A null string stands for nothing saved, and the key is then left out altogether. The key
        // is the item's id as text.
        if (!saved.isNull())
            awaitTask(f.preferences.setString(u"7"_s, saved));
        const QList<Media> queue{item(7, variants)};
        f.start(queue, 0);
        QCOMPARE(f.engine.lastPlayed(), u"http://h/7/%1.wav"_s.arg(plays));
        QCOMPARE(f.model->currentChords(), u"[00:01.00]C %1"_s.arg(plays));
        QCOMPARE(f.model->lyricsModel()->count(), 1); // the lines of the chords playing
        QCOMPARE(f.model->lyricsModel()->line(0).chord, u"C %1"_s.arg(plays));
        QCOMPARE(labels(*f.model), chips);
    }

    void tappingAChipRestartsInThatKeyAndSavesIt()
    {
        Fixture f;
        const QList<Media> queue{item(7, {u"0"_s, u"+1"_s, u"+2"_s})};
        f.start(queue, 0);
        emit f.engine.positionChanged(30000);
        const int plays = int(f.engine.calls.filter(u"play "_s).size());
        f.model->selectChip(2); // "+2"
        QTRY_COMPARE(f.engine.lastPlayed(), u"http://h/7/+2.wav"_s);
        QCOMPARE(f.engine.calls.filter(u"play "_s).size(), plays + 1);
        QCOMPARE(f.model->streamLink(), u"http://h/7/+2.wav"_s);
        QCOMPARE(f.model->currentChords(), u"[00:01.00]C +2"_s);
        // The fake engine has not reported a length for the new stream, so the model must still be
        // loading.
        QVERIFY(f.model->isLoading());
        // The tap itself is not awaited, so the preference is read again and again until the save
        // has landed.
        QTRY_COMPARE(awaitTask(f.preferences.getString(u"7"_s)), std::optional(u"+2"_s));
        const QVariantList chips = f.model->property("pitchChips").toList();
        QCOMPARE(chips[2].toMap().value(u"playing"_s).toBool(), true);
        QCOMPARE(chips[0].toMap().value(u"playing"_s).toBool(), false);
    }

    // The cover's colour is found once per cover: a change of key keeps it, and coming back
    // to an item reads its cover from the images' disk cache instead of the service.
    void coverColourDownloadsEachCoverOnce()
    {
        Fixture f;
        FakeContentService service;
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 40, 200)};
        QList<Media> queue{item(7, {u"0"_s, u"+1"_s}), item(8)};
        for (int i = 0; i < 2; ++i) {
            const QString path = u"/media/covers/%1.png"_s.arg(queue[i].id);
            service.serve(path, {200, png(colours[i]), 0, "image/png"});
            queue[i].coverPhoto = service.baseUrl().toString() + path;
        }
        // Green is 40 in both covers, so only red and blue are compared. There the covers lie 160
        // apart, so a tolerance of 24 allows for small shifts in the colour without taking one
        // cover for the other.
        const auto shows = [&](const QColor &colour) {
            const QColor shown = f.model->dominantColor();
            return qAbs(shown.red() - colour.red()) < 24 && qAbs(shown.blue() - colour.blue()) < 24;
        };

        f.start(queue, 0);
        QTRY_VERIFY(shows(colours[0]));
        f.model->selectChip(1); // "+1"
        QTRY_COMPARE(f.engine.lastPlayed(), u"http://h/7/+1.wav"_s);
        f.model->next();
        QTRY_VERIFY(shows(colours[1]));
        f.model->previous();
        QTRY_COMPARE(f.currentId(), 7);
        QTRY_VERIFY(shows(colours[0]));

        // Item 7 was shown at the start, after the change of key and on coming back, yet its cover
        // may be requested only once.
        QCOMPARE(service.requestsFor(u"/media/covers/7.png"_s).size(), 1);
        QCOMPARE(service.requestsFor(u"/media/covers/8.png"_s).size(), 1);
    }

    // A cover beyond the images' bounds (one that never ends) is cut off like any broken
    // picture: the colour stays as it was and nothing is kept.
    void coverColourObeysTheImageBounds()
    {
        Fixture f;
        FakeContentService service;
        const QString path = u"/media/covers/7.png"_s;
        // (paced, so that without a limit it would not eat the machine's memory)
        service.serve(path, {200, QByteArray(1 << 20, '\0'), 0, "image/png", {}, 20});
        QList<Media> queue{item(7)};
        queue[0].coverPhoto = service.baseUrl().toString() + path;
        const QColor before = f.model->dominantColor();

        // The message handler is a plain function pointer, so its lambda can capture nothing and
        // reaches the counter and the previous handler as statics. The counter is atomic because
        // messages may come from other threads, and is reset separately because a static is
        // initialised only once.
        static QAtomicInt failures;
        failures = 0;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.startsWith(u"cover not loaded"_s))
                ++failures;
            previous(type, context, message);
        });
        f.start(queue, 0);
        const bool ended = QTest::qWaitFor([] { return failures > 0; }, 5000);
        // The old handler goes back before the checks, since a failing QVERIFY2 returns at once
        // and would leave this one installed for the tests that follow.
        qInstallMessageHandler(previous);

        QVERIFY2(ended, "the cover's download did not end");
        QCOMPARE(service.requestsFor(path).size(), 1);
        QCOMPARE(f.model->dominantColor(), before);
        QVERIFY(!ImageDiskCache::read(ImageCacheFactory::cacheDirectory(), QUrl(queue[0].coverPhoto)));
    }

    void localItemPlaysItsFileWithoutChips()
    {
        Fixture f;
        // The item has a "+1" variant and a saved choice for it, so it is http being false that
        // must make the player pass over both.
        awaitTask(f.preferences.setString(u"9"_s, u"+1"_s));
        Media local = item(9, {u"0"_s, u"+1"_s});
        local.http = false;
        local.streamUrl = u"9.wav"_s;
        // The folder is not there right after construction, and the local file's address is built
        // from it, so the start has to wait.
        QTRY_VERIFY(!f.model->downloadFolder().isEmpty());
        f.start({local}, 0);
        QCOMPARE(f.engine.lastPlayed(), QUrl::fromLocalFile(f.model->downloadFolder() + u"/9.wav"_s).toString());
        QVERIFY(f.model->pitchChips().isEmpty());
        QCOMPARE(f.model->downloadFolder(), f.home.path() + u"/Documents/tonvela"_s);
    }

    // What is left of a set: this song at its tempo, the pauses and the later songs' lengths.
    void setTimeLeft_data()
    {
        QTest::addColumn<int>("tempo");
        QTest::addColumn<bool>("lastLengthKnown");
        QTest::addColumn<bool>("ended"); // the first song ended: the pause before the second
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("known");
        // Songs of 60, 90 and 120 s, 5 s between them, 10 s into the first.
        QTest::newRow("playing") << 100 << true << false << 50 + 5 + 90 + 5 + 120 << true;
        // The 50 s left of the first song take 50 / 0.8 = 62.5 s at this tempo, counted as 63. The
        // later songs count at their full speed.
        QTest::newRow("playing at 80 %") << 80 << true << false << 63 + 5 + 90 + 5 + 120 << true;
        // A song of unknown length adds nothing, though the pause before it still counts: 150 s,
        // marked as not the whole answer.
        QTest::newRow("a length unknown") << 100 << false << false << 50 + 5 + 90 + 5 << false;
        // Once the first song has ended, its remaining 50 s drop out and the whole pause is still
        // ahead: 220 s.
        QTest::newRow("in the pause") << 100 << true << true << 5 + 90 + 5 + 120 << true;
    }

    void setTimeLeft()
    {
        QFETCH(int, tempo);
        QFETCH(bool, lastLengthKnown);
        QFETCH(bool, ended);
        QFETCH(int, left);
        QFETCH(bool, known);
        Fixture f;
        QList<Media> songs = queueOf(3);
        songs[0].duration = 60'000;
        songs[1].duration = 90'000;
        if (lastLengthKnown)
            songs[2].duration = 120'000;
        MediaListModel playlist;
        playlist.setItems(songs);
        f.model->playAsSet(&playlist, 7);
        PlaylistSet &set = *f.model->set();
        QTRY_COMPARE(f.engine.lastPlayed(), songs[0].streamUrl);
        QVERIFY(set.isActive());
        // The length has to come before the position, because the model drops positions while it
        // knows no length.
        emit f.engine.durationChanged(60'000);
        f.model->practice()->changeTempo(tempo);
        emit f.engine.positionChanged(10'000);
        if (ended)
            emit f.engine.stateChanged(AudioEngine::State::Completed);
        QCOMPARE(set.isWaiting(), ended);
        QCOMPARE(set.timeLeft(), left);
        QCOMPARE(set.timeLeftKnown(), known);
    }

    // Downloaded songs play from their files, in the set's order, after its pause.
    void aSetPlaysDownloadedSongsFromTheirFiles()
    {
        Fixture f;
        QTRY_VERIFY(!f.model->downloadFolder().isEmpty());
        QList<Media> songs = queueOf(2);
        songs[1].http = false;
        songs[1].streamUrl = u"2.wav"_s;
        MediaListModel playlist;
        playlist.setItems(songs);
        // Without a pause the second song follows the completion directly, and the test need not
        // sit through the usual gap.
        f.model->set()->setPauseSeconds(0);
        f.model->playAsSet(&playlist, 7);
        QTRY_COMPARE(f.engine.lastPlayed(), songs[0].streamUrl);
        emit f.engine.durationChanged(60'000);
        emit f.engine.stateChanged(AudioEngine::State::Completed);
        QTRY_COMPARE(f.engine.lastPlayed(), QUrl::fromLocalFile(f.model->downloadFolder() + u"/2.wav"_s).toString());
        QCOMPARE(f.model->set()->songNumber(), 2);
    }

    void positionsAndSeeking()
    {
        Fixture f;
        QSignalSpy texts(f.model.get(), &AudioPlayerModel::positionText);
        QSignalSpy progress(f.model.get(), &AudioPlayerModel::audioProgress);
        emit f.engine.positionChanged(4000); // before any length is known: dropped
        QCOMPARE(texts.size(), 0);
        f.start(queueOf(1), 0, 215432);
        // The position is cut down to whole seconds, 83900 ms becoming 83000, while the length
        // stays exact in the text; durationSeconds then gives 215 for 215432 ms.
        emit f.engine.positionChanged(83900);
        QCOMPARE(texts.last().first().toString(), u"83000-215432"_s);
        QCOMPARE(f.model->positionSeconds(), 83.0);
        QCOMPARE(f.model->durationSeconds(), 215.0);

        // The engine is sent whole seconds, 12, while the model shows the 12.7 that was asked for
        // without waiting for the engine to report a position.
        awaitTask(f.model->seekTo(12.7));
        QCOMPARE(f.engine.calls.last(), u"seek 12"_s);
        QCOMPARE(progress.last().first().toDouble(), 12.7);
        QCOMPARE(f.model->positionSeconds(), 12.7);
    }

    void engineErrorEndsLoading()
    {
        Fixture f;
        QSignalSpy failed(f.model.get(), &AudioPlayerModel::playbackFailed);
        const QList<Media> queue = queueOf(1);
        // Fixture::start is not used here, as it would report a length and end the loading before
        // the error arrives.
        awaitTask(f.model->preparePlaylist(queue, queue[0], 0));
        QTRY_VERIFY(f.model->isLoading());
        emit f.engine.errorOccurred(u"not found"_s);
        // Checked without polling: the model must have dealt with the error by the time emit
        // returns.
        QVERIFY(!f.model->isLoading());
        QCOMPARE(failed.size(), 1);
    }

    void stopClearsTheCurrentItem()
    {
        Fixture f;
        f.start(queueOf(2), 0);
        awaitTask(f.model->_stopBackgroundAudio());
        QVERIFY(!f.model->currentMedia());
        // For the engine this kind of stop is a pause; it is the model that lets go of the item.
        QCOMPARE(f.engine.calls.last(), u"pause"_s);
    }

    void offsetBounds()
    {
        Fixture f;
        // Enough steps to run into both bounds: 25 up must end at 40, and 50 down must cross the
        // whole 80 from there and end at -40.
        for (int i = 0; i < 25; ++i)
            f.model->additemsecs();
        QCOMPARE(f.model->lyricOffset(), 40);
        for (int i = 0; i < 50; ++i)
            f.model->reitemsecs();
        QCOMPARE(f.model->lyricOffset(), -40);
    }

    void displaySettingsPersist()
    {
        Fixture f;
        // The defaults, expected while nothing is stored. The values set below differ from them
        // all, so a second model that merely fell back on its defaults would fail.
        QTRY_COMPARE(f.model->lyricFontSize(), 18.0);
        QCOMPARE(f.model->lyricsColor().rgba(), 0xFFF44336u);
        QCOMPARE(f.model->chordsColor().rgba(), 0xFFFFEB3Bu);
        QCOMPARE(f.model->lyricsAlignment(), 1);
        awaitTask(f.model->setLyricsFont(22.0));
        awaitTask(f.model->setLyricsColors(0xFF00FF00u));
        awaitTask(f.model->setChordsColors(0xFF0000FFu));
        awaitTask(f.model->setLyricsAlignment(2));

        Preferences reread(f.preferences.path());
        AudioPlayerModel later(f.engine, reread);
        // Only the font size is polled; the checks after it rely on the other settings having been
        // read by then.
        QTRY_COMPARE(later.lyricFontSize(), 22.0);
        QCOMPARE(later.lyricsColor().rgba(), 0xFF00FF00u);
        QCOMPARE(later.chordsColor().rgba(), 0xFF0000FFu);
        QCOMPARE(later.lyricsAlignment(), 2);
    }
};

// QImage and QColor work without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestAudioPlayerModel)
#include "tst_audioplayermodel.moc"
