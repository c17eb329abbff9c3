// The download pool against a real HTTP server on 127.0.0.1 that can be slow, break off,
// fail, ignore ranges or answer ranges that were not asked for. Every request here is
// followed by a listener connected right after download(), so every one must hear Queued.

#include "downloads/DownloadPool.h"
#include "support/DownloadServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;
using State = DownloadRequest::State;
using Behaviour = DownloadServer::Behaviour;

// Compares what DownloadPool signals with what lands on disk and with what the server saw: the
// Range headers asked for and how many transfers ran at once. Each test sets up its own temporary
// folder, server and pool, serves random bytes under a chosen Behaviour, and attaches listen() to
// the requests it makes. The QTRY macros then run the event loop until the expected signals have
// arrived. A transfer writes to the target path plus ".part" and takes the final name only when
// complete, so the two files together show how far it got.
Q_DECLARE_METATYPE(DownloadServer::Behaviour)

namespace {

// An upper bound, not a delay: the QTRY macros go on as soon as their condition holds.
constexpr int wait = 30000; // ms; generous, the machine is shared

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    // Fills whole 32-bit words, so size must be a multiple of 4 or the last bytes stay
    // uninitialised. The same seed gives the same bytes, and different seeds let a mixed-up body
    // show.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty, which never equals the non-empty
    // bodies served here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a request reported, in the order it arrived.
struct Heard
{
    QList<State> states;
    QList<double> progress;
    // A failure is not a state: it arrives through its own signal, and the list of states stops at
    // the last one reached.
    QStringList failures;
};

std::shared_ptr<Heard> listen(DownloadRequest &request)
{
    // The lambdas share ownership, so the record outlives whichever goes first, the request or the
    // test's handle. It holds no pointer back to the request, so there is no cycle.
    auto heard = std::make_shared<Heard>();
    QObject::connect(&request, &DownloadRequest::stateChanged, &request, [heard](State s) { heard->states.append(s); });
    QObject::connect(&request, &DownloadRequest::progressChanged, &request, [heard](double f) { heard->progress.append(f); });
    QObject::connect(&request, &DownloadRequest::failed, &request, [heard](const QString &m) { heard->failures.append(m); });
    return heard;
}

// Progress of one uninterrupted transfer: rising, at most one event per whole percent,
// and 1.0 at the end.
void verifyProgress(const QList<double> &progress)
{
    // A failed check returns only from this helper. The calling test is marked as failed but goes
    // on.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), 1.0);
    for (qsizetype i = 1; i < progress.size(); ++i) {
        QVERIFY2(progress[i] > progress[i - 1], qPrintable(QString::number(progress[i])));
        // Cutting down to whole percents catches events that come too often: 0.051 followed by
        // 0.058 fails, as both give 5, while 0.058 followed by 0.061 passes.
        QVERIFY2(int(progress[i] * 100) != int(progress[i - 1] * 100), qPrintable(QString::number(progress[i])));
    }
}

// Lowers the largest file this process may write; restored when it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

// What the failure test arranges on the client's side, apart from how the server behaves. Plain
// changes nothing.
enum class Setup { Plain, PartHeld, Oversized, FileSizeLimit, MissingFolder, FileAddress, RelativePath };

} // namespace

// Test columns carry their values through Qt's meta-type system, so the enum must be declared to
// it, at global scope and before addColumn or QFETCH uses it.
Q_DECLARE_METATYPE(Setup)

class TestDownloadPool : public QObject
{
    Q_OBJECT

private slots:
    void fiveAtOnceTheRestInTurn();
    // Qt Test calls the slot with the _data suffix first, to build the table, and then runs its
    // namesake once for each row.
    void pauseAndResumeContinueFromThePart_data();
    void pauseAndResumeContinueFromThePart();
    void failureKeepsThePartAndResumeRetries_data();
    void failureKeepsThePartAndResumeRetries();
    void wholePartReplacesAnEarlierFile();
    void requestsForOneFileTakeTurns();
    void destructionStopsTransfersAndKeepsParts();
};

void TestDownloadPool::fiveAtOnceTheRestInTurn()
{
    QTemporaryDir media;
    DownloadServer server;
    // Five to fill the pool and two to wait: one that will take a freed place and one that will be
    // cancelled while still queued.
    constexpr int count = 7;
    QList<QByteArray> bodies;
    for (int i = 0; i < count; ++i) {
        bodies.append(randomBytes(4 * 1024 * 1024, quint32(i)));
        // The delay per chunk keeps the first five transfers busy long enough to look at the
        // queue.
        server.serve(u"/media/%1.mp3"_s.arg(i), bodies[i], Behaviour{.chunkDelayMs = 100});
    }
    DownloadPool pool;
    const QFuture<void> ready = pool.start();
    QTRY_VERIFY_WITH_TIMEOUT(ready.isFinished(), wait);

    std::vector<std::shared_ptr<DownloadRequest>> requests;
    QList<std::shared_ptr<Heard>> heard;
    for (int i = 0; i < count; ++i) {
        requests.push_back(pool.download(server.url(u"/media/%1.mp3"_s.arg(i)), media.filePath(u"%1.mp3"_s.arg(i))));
        heard.append(listen(*requests.back()));
    }
    // The first five run; the other two wait, unasked at the server.
    QTRY_COMPARE_WITH_TIMEOUT(server.sending(), 5, wait);
    // The server may count a transfer before its Started signal has been delivered here, so the
    // states are waited for as well.
    for (int i = 0; i < 5; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(heard[i]->states, (QList{State::Queued, State::Started}), wait);
    QCOMPARE(heard[5]->states, QList{State::Queued});
    QCOMPARE(heard[6]->states, QList{State::Queued});
    QVERIFY(server.ranges(u"/media/5.mp3"_s).isEmpty());
    QVERIFY(server.ranges(u"/media/6.mp3"_s).isEmpty());
    QCOMPARE(server.busiest(), 5);

    // A waiting one leaves the queue; a running one stops, and the sixth takes its place.
    requests[6]->cancel();
    // The last request has already left the queue, so the place freed here can only go to
    // requests[5].
    requests[2]->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(heard[5]->states, (QList{State::Queued, State::Started}), wait);
    // Replaces the slow behaviour, so the remaining 4 MiB bodies need not be served at 100 ms a
    // chunk.
    for (int i = 0; i < count; ++i)
        server.setBehaviour(u"/media/%1.mp3"_s.arg(i), {});
    for (int i : {0, 1, 3, 4, 5})
        QTRY_VERIFY_WITH_TIMEOUT(requests[i]->hasEnded(), wait);

    for (int i : {0, 1, 3, 4, 5}) {
        QCOMPARE(heard[i]->states, (QList{State::Queued, State::Started, State::Finished}));
        verifyProgress(heard[i]->progress);
        QVERIFY(contents(requests[i]->path()) == bodies[i]);
        // The part is gone because it became the finished file.
        QVERIFY(!QFile::exists(requests[i]->path() + ".part"));
    }
    // Cancelling a running transfer leaves its part on disk but no finished file. One cancelled in
    // the queue was never asked for at the server and leaves neither.
    QTRY_COMPARE_WITH_TIMEOUT(heard[2]->states, (QList{State::Queued, State::Started, State::Cancelled}), wait);
    QCOMPARE(heard[6]->states, (QList{State::Queued, State::Cancelled}));
    QVERIFY(!QFile::exists(requests[2]->path()));
    QVERIFY(QFile::exists(requests[2]->path() + ".part"));
    QVERIFY(server.ranges(u"/media/6.mp3"_s).isEmpty());
    QVERIFY(!QFile::exists(requests[6]->path() + ".part"));
    // Cancelling is not reported as a failure.
    QVERIFY(heard[2]->failures.isEmpty() && heard[6]->failures.isEmpty());

    // Ended requests stay as they are.
    requests[0]->pause();
    requests[2]->resume();
    QCOMPARE(requests[0]->state(), State::Finished);
    QCOMPARE(requests[2]->state(), State::Cancelled);
}

void TestDownloadPool::pauseAndResumeContinueFromThePart_data()
{
    QTest::addColumn<Behaviour>("afterPause");
    QTest::addColumn<bool>("startsOver"); // asks again for the whole file

    QTest::newRow("range answered") << Behaviour{} << false;
    // The part is started over from the 200's body.
    QTest::newRow("range ignored") << Behaviour{.ignoreRange = true} << false;
    // The answer begins at byte 1000 instead of where the part ends, so its bytes cannot be
    // appended. The pool asks once more without a range, which makes three requests instead of
    // two.
    QTest::newRow("range answered from another byte") << Behaviour{.rangeFrom = 1000} << true;
}

void TestDownloadPool::pauseAndResumeContinueFromThePart()
{
    QFETCH(Behaviour, afterPause);
    QFETCH(bool, startsOver);
    QTemporaryDir media;
    DownloadServer server;
    const QByteArray body = randomBytes(2 * 1024 * 1024, 7);
    server.serve(u"/media/song.mp3"_s, body, Behaviour{.chunkDelayMs = 40});
    DownloadPool pool;
    pool.start();
    const auto request = pool.download(server.url(u"/media/song.mp3"_s), media.filePath(u"song.mp3"_s));
    const auto heard = listen(*request);

    // At 5% of 2 MiB about 104,858 bytes have come in, so the part is not empty and most of the
    // body is still to come.
    QTRY_VERIFY_WITH_TIMEOUT(!heard->progress.isEmpty() && heard->progress.last() >= 0.05, wait);
    request->pause();
    QTRY_COMPARE_WITH_TIMEOUT(heard->states, (QList{State::Queued, State::Started, State::Paused}), wait);
    // Read only after Paused has been heard, because progress may still arrive between the call to
    // pause() and its effect.
    const double reached = heard->progress.last();
    // Changed while the request is paused, so the first transfer ran under the old behaviour and
    // the resumed one meets the new.
    server.setBehaviour(u"/media/song.mp3"_s, afterPause);
    request->resume();
    QTRY_VERIFY_WITH_TIMEOUT(request->hasEnded(), wait);
    // Resumed stands where a second Started might be expected.
    QTRY_COMPARE_WITH_TIMEOUT(heard->states, (QList{State::Queued, State::Started, State::Paused, State::Resumed, State::Finished}), wait);

    QVERIFY(contents(request->path()) == body);
    QVERIFY(!QFile::exists(request->path() + ".part"));
    QCOMPARE(heard->progress.last(), 1.0);
    QVERIFY(heard->failures.isEmpty());
    const QList<QByteArray> ranges = server.ranges(u"/media/song.mp3"_s);
    QCOMPARE(ranges.size(), startsOver ? 3 : 2);
    // An empty entry means that the request carried no Range header.
    QCOMPARE(ranges[0], QByteArray());
    const auto resumedAt = QRegularExpression(u"^bytes=(\\d+)-$"_s).match(QString::fromLatin1(ranges[1]));
    QVERIFY2(resumedAt.hasMatch(), ranges[1].constData());
    const qint64 held = resumedAt.captured(1).toLongLong();
    // The part must hold at least what progress had reported: 0.05 of 2,097,152 gives 104,857
    // bytes. It may hold more, since progress is signalled at most once per percent, but not the
    // whole body.
    QVERIFY2(held >= qint64(reached * double(body.size())) && held < body.size(), ranges[1].constData());
    if (startsOver)
        QCOMPARE(ranges[2], QByteArray());
}

void TestDownloadPool::failureKeepsThePartAndResumeRetries_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Behaviour>("behaviour");
    // Only a piece of the failure text, looked for with contains(), so the rest of the wording is
    // free to change.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("partHasBytes");

    // Breaks off after 300,000 of 524,288 bytes, so a part remains to go on from.
    QTest::newRow("connection dropped") << Setup::Plain << Behaviour{.dropAfter = 300000} << u"broke off"_s << true;
    QTest::newRow("server error") << Setup::Plain << Behaviour{.status = 500} << u"HTTP 500"_s << false;
    // (Past Content-Length, HTTP itself cuts a body off; past the range asked for, the pool does.)
    QTest::newRow("more than the range") << Setup::PartHeld << Behaviour{.extraBytes = 5000} << u"more than"_s << true;
    // A chunk delay of 60 s is far beyond the 2 s stall limit set in the test, so the transfer is
    // given up before any byte arrives.
    QTest::newRow("stalled") << Setup::Plain << Behaviour{.chunkDelayMs = 60000} << u"no data"_s << false;
    QTest::newRow("larger than allowed") << Setup::Oversized << Behaviour{} << u"allowed"_s << false;
    // The limit is 256 KiB and the body 512 KiB, so writing fails partway and the part keeps what
    // fitted.
    QTest::newRow("disk full") << Setup::FileSizeLimit << Behaviour{} << u"could not write"_s << true;
    QTest::newRow("folder missing") << Setup::MissingFolder << Behaviour{} << u"could not write"_s << false;
    QTest::newRow("not http") << Setup::FileAddress << Behaviour{} << u"only http"_s << false;
    QTest::newRow("relative path") << Setup::RelativePath << Behaviour{} << u"no absolute path"_s << false;
}

void TestDownloadPool::failureKeepsThePartAndResumeRetries()
{
    QFETCH(Setup, setup);
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, message);
    QFETCH(bool, partHasBytes);
    QTemporaryDir media;
    DownloadServer server;
    const DownloadLimits limits{.maxFileBytes = 1024 * 1024, .stallTimeout = std::chrono::seconds(2)};
    // The oversized body has 1,048,576 + 4,096 = 1,052,672 bytes, just over the limit. The others
    // are half the limit, so size cannot be what fails them.
    const QByteArray body = randomBytes(setup == Setup::Oversized ? limits.maxFileBytes + 4096 : 512 * 1024, 3);
    server.serve(u"/media/song.mp3"_s, body, behaviour);
    // The relative form names the same existing folder, so only the way the path is written can
    // cause the refusal.
    const QString folder = setup == Setup::MissingFolder  ? media.filePath(u"missing"_s)
                           : setup == Setup::RelativePath ? QDir::current().relativeFilePath(media.path())
                                                          : media.path();
    const QUrl address = setup == Setup::FileAddress ? QUrl::fromLocalFile(media.filePath(u"local.mp3"_s))
                                                     : server.url(u"/media/song.mp3"_s);
    if (setup == Setup::FileAddress) {
        QFile local(address.toLocalFile());
        QVERIFY(local.open(QIODevice::WriteOnly) && local.write(body) == body.size());
    }
    if (setup == Setup::PartHeld) { // an earlier run's part, of a request the pool does not know
        QFile part(folder + u"/song.mp3.part"_s);
        QVERIFY(part.open(QIODevice::WriteOnly) && part.write(body.left(100000)) == 100000);
    }
    DownloadPool pool(limits);
    pool.start();
    // Being an optional, the limit can be lifted before the retry, and it is also restored if a
    // check returns early. It is set only after the test's own files are written, as it applies to
    // the whole process.
    std::optional<FileSizeLimit> fileSizeLimit;
    if (setup == Setup::FileSizeLimit)
        fileSizeLimit.emplace(256 * 1024);

    const auto request = pool.download(address, folder + u"/song.mp3"_s);
    const auto heard = listen(*request);
    QTRY_COMPARE_WITH_TIMEOUT(heard->failures.size(), 1, wait);
    QVERIFY2(heard->failures[0].contains(message), qPrintable(heard->failures[0]));
    // There is no state for failure: the request stays at Started, and resume() can pick it up
    // from there.
    QCOMPARE(heard->states, (QList{State::Queued, State::Started}));
    QVERIFY(!QFile::exists(request->path()));
    const QString part = request->path() + u".part"_s;
    // QFileInfo gives size 0 for a missing file, so false covers both an absent part and an empty
    // one.
    QCOMPARE(QFileInfo(part).size() > 0, partHasBytes);
    const qint64 held = QFileInfo(part).size();

    // Once the cause is gone, resume() goes on from the part.
    if (setup == Setup::Oversized || setup == Setup::FileAddress || setup == Setup::RelativePath) {
        // In these three cases the cause lies in the size, the address or the path itself, so
        // nothing can be put right for a retry and the test ends here.
        QVERIFY(!QFile::exists(part) || held == 0);
        return;
    }
    fileSizeLimit.reset();
    // Creates the folder for the missing-folder row; where it already exists this changes nothing.
    QDir().mkpath(folder);
    server.setBehaviour(u"/media/song.mp3"_s, {});
    request->resume();
    QTRY_VERIFY_WITH_TIMEOUT(request->hasEnded(), wait);
    QCOMPARE(heard->states, (QList{State::Queued, State::Started, State::Resumed, State::Finished}));
    QCOMPARE(heard->failures.size(), 1);
    QVERIFY(contents(request->path()) == body);
    QVERIFY(!QFile::exists(part));
    const QByteArray lastRange = server.ranges(u"/media/song.mp3"_s).last();
    // The retry asks from the first byte not yet held: a part of 262,144 bytes gives
    // "bytes=262144-". With nothing held, no range is sent.
    QCOMPARE(lastRange, held > 0 ? "bytes=" + QByteArray::number(held) + '-' : QByteArray());
}

// A part that already holds the whole file (its transfer ended before the rename): the server
// has nothing after it (416), and the part takes the place of the file there.
void TestDownloadPool::wholePartReplacesAnEarlierFile()
{
    QTemporaryDir media;
    DownloadServer server;
    const QByteArray body = randomBytes(200 * 1024, 9);
    server.serve(u"/media/song.mp3"_s, body, Behaviour{});
    const QString path = media.filePath(u"song.mp3"_s);
    QFile earlier(path), part(path + u".part"_s);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier download") > 0);
    QVERIFY(part.open(QIODevice::WriteOnly) && part.write(body) == body.size());
    // QFile buffers its writes, so both files are closed before the pool looks at them.
    earlier.close();
    part.close();
    DownloadPool pool;
    pool.start();

    const auto request = pool.download(server.url(u"/media/song.mp3"_s), path);
    const auto heard = listen(*request);
    QTRY_VERIFY_WITH_TIMEOUT(request->hasEnded() || !heard->failures.isEmpty(), wait);
    QTRY_COMPARE_WITH_TIMEOUT(heard->states, (QList{State::Queued, State::Started, State::Finished}), wait);
    // No byte is transferred, so the only progress event is the final one.
    QCOMPARE(heard->progress, QList{1.0});
    QVERIFY(contents(path) == body);
    QVERIFY(!QFile::exists(path + u".part"_s));
    // The part holds 200 * 1024 = 204,800 bytes, so the single request is "bytes=204800-". A
    // second entry would mean the body had been fetched again.
    QCOMPARE(server.ranges(u"/media/song.mp3"_s), QList{"bytes=" + QByteArray::number(body.size()) + '-'});
}

void TestDownloadPool::requestsForOneFileTakeTurns()
{
    QTemporaryDir media;
    DownloadServer server;
    const QByteArray body = randomBytes(256 * 1024, 4);
    // Slow enough that the two transfers would overlap, and busiest() would reach 2, if the pool
    // ran them side by side.
    server.serve(u"/media/song.mp3"_s, body, Behaviour{.chunkDelayMs = 20});
    DownloadPool pool;
    pool.start();

    const auto first = pool.download(server.url(u"/media/song.mp3"_s), media.filePath(u"song.mp3"_s));
    // Same target, hence the same ".part" file: two transfers at once would write over each other.
    const auto second = pool.download(server.url(u"/media/song.mp3"_s), media.filePath(u"song.mp3"_s));
    const auto heardFirst = listen(*first);
    const auto heardSecond = listen(*second);
    QTRY_VERIFY_WITH_TIMEOUT(first->hasEnded() && second->hasEnded(), wait);
    QCOMPARE(server.busiest(), 1);
    // Two requests without a range: the first one's part has been renamed by the time the second
    // starts, so the second fetches the whole file again.
    QCOMPARE(server.ranges(u"/media/song.mp3"_s), (QList<QByteArray>{{}, {}}));
    // hasEnded() can turn true before the last signal has been delivered, so the states are waited
    // for.
    QTRY_COMPARE_WITH_TIMEOUT(heardSecond->states, (QList{State::Queued, State::Started, State::Finished}), wait);
    QCOMPARE(heardFirst->states, (QList{State::Queued, State::Started, State::Finished}));
    QVERIFY(contents(media.filePath(u"song.mp3"_s)) == body);
}

void TestDownloadPool::destructionStopsTransfersAndKeepsParts()
{
    QTemporaryDir media;
    DownloadServer server;
    const QByteArray body = randomBytes(1024 * 1024, 5);
    server.serve(u"/media/a.mp3"_s, body, Behaviour{.chunkDelayMs = 50});
    server.serve(u"/media/b.mp3"_s, body, Behaviour{.chunkDelayMs = 50});
    // Held by pointer so that the pool can be destroyed in the middle of its transfers.
    auto pool = std::make_unique<DownloadPool>();
    pool->start();
    const auto a = pool->download(server.url(u"/media/a.mp3"_s), media.filePath(u"a.mp3"_s));
    const auto b = pool->download(server.url(u"/media/b.mp3"_s), media.filePath(u"b.mp3"_s));
    const auto heardA = listen(*a);
    const auto heardB = listen(*b);
    // Progress above zero on both shows that there are bytes for the parts to keep.
    QTRY_VERIFY_WITH_TIMEOUT(!heardA->progress.isEmpty() && heardA->progress.last() > 0, wait);
    QTRY_VERIFY_WITH_TIMEOUT(!heardB->progress.isEmpty() && heardB->progress.last() > 0, wait);

    // The files are checked right after this without waiting, so the destructor must be done with
    // them when it returns.
    pool.reset();
    QVERIFY(QFileInfo(a->path() + u".part"_s).size() > 0);
    QVERIFY(QFileInfo(b->path() + u".part"_s).size() > 0);
    QVERIFY(!QFile::exists(a->path()) && !QFile::exists(b->path()));
    // The server notices the closed connections a little later, so this count is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(server.sending(), 0, wait);
    // Requests that outlive the pool can still be asked, and do nothing.
    a->pause();
    b->cancel();
    // With no pool left to act on the calls, the last state reached stays. The shared pointers
    // held here keep the requests themselves alive.
    QCOMPARE(a->state(), State::Started);
    QCOMPARE(b->state(), State::Started);
}

QTEST_GUILESS_MAIN(TestDownloadPool)
#include "tst_downloadpool.moc"
