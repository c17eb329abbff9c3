#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <exception>
#include <memory>
#include <type_traits>

// A thread of its own that runs jobs one at a time, in the order they were posted.
// Each job's result (or exception) comes back through a QFuture.
class SerialWorker
{
public:
    explicit SerialWorker(const QString &threadName);
    ~SerialWorker(); // runs the jobs already posted, then stops the thread
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    template<class Job>
    auto run(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        using Result = std::invoke_result_t<Job>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    job();
                } else {
                    promise->addResult(job());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    void post(std::function<void()> job);

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread; jobs are queued calls on it
};
