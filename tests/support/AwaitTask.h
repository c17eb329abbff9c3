#pragma once

#include <QCoroTask>
#include <exception>
#include <optional>

// Runs a task to its end in a nested event loop and returns its result, rethrowing its
// exception. (QCoro::waitFor never returns when the awaited task throws.)
template<class T>
T awaitTask(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &failure) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> result = QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> &&task)
{
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<> inner, std::exception_ptr &failure) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}
