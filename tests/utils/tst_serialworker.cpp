// The worker thread runs jobs one at a time in order, hands back results and exceptions, and
// ends cleanly however soon after its last job it is destroyed.
#include "utils/SerialWorker.h"

#include <QTest>
#include <stdexcept>

class TestSerialWorker : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunInOrderOnTheirThread()
    {
        SerialWorker worker(u"test-worker"_qs);
        QList<int> done;
        QList<QFuture<int>> results;
        for (int i = 0; i < 50; ++i)
            results.append(worker.run([i, &done] {
                done.append(i);
                return i * 2;
            }));
        const QThread *thread = worker.run([] { return QThread::currentThread(); }).result();
        QVERIFY(thread != QThread::currentThread());
        QCOMPARE(thread->objectName(), u"test-worker"_qs);
        QCOMPARE(results.last().result(), 98);
        QCOMPARE(done.size(), 50);
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
    }

    void exceptionsReachTheFuture()
    {
        SerialWorker worker(u"test-worker"_qs);
        QFuture<int> failing = worker.run([]() -> int { throw std::runtime_error("broken"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.result());
    }

    // Destroyed right after a job was posted, again and again: the job still runs and the
    // thread ends cleanly.
    void destroyedRightAfterAJob()
    {
        int ran = 0;
        for (int i = 0; i < 300; ++i) {
            SerialWorker worker(u"test-worker"_qs);
            (void)worker.run([&ran] { ++ran; });
        }
        QCOMPARE(ran, 300);
    }
};

QTEST_GUILESS_MAIN(TestSerialWorker)
#include "tst_serialworker.moc"
