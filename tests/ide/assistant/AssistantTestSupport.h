#pragma once

#include "assistant/AssistantDelay.h"

#include "QStringPrinter.h"
#include "assistant/AssistantClock.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantResponse.h"
#include "assistant/AssistantStreamUpdate.h"
#include "assistant/CancellationToken.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace Morvane {

inline void PrintTo(const AssistantMessage &message, std::ostream *out) {
    *out << message.toString().toStdString();
}

inline void PrintTo(const AssistantResponse &response, std::ostream *out) {
    *out << response.toString().toStdString();
}

inline void PrintTo(const AssistantToolCall &call, std::ostream *out) {
    *out << call.toString().toStdString();
}

inline void PrintTo(const AssistantStreamUpdate &update, std::ostream *out) {
    *out << update.toString().toStdString();
}

} // namespace Morvane

namespace AssistantTests {

// Long enough for any exchange with the fake server; a task still running then has hung.
constexpr std::chrono::seconds taskSafetyLimit{20};

// Runs the event loop until the task has finished and gives its result or raises its error.
template <typename T>
T finish(QCoro::Task<T> task) {
    QEventLoop loop;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await task;
            else
                value.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<void> running = run();
    if (!done) {
        QTimer::singleShot(taskSafetyLimit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("the task did not finish within the safety limit");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// The message of the error the task ends with, or nothing when it succeeds.
template <typename Error, typename T>
QString errorOf(QCoro::Task<T> task) {
    try {
        finish(std::move(task));
    } catch (const Error &error) {
        return QString::fromUtf8(error.what());
    }
    ADD_FAILURE() << "the task did not fail as expected";
    return QString();
}

// A clock and a delay for one test: every wait is recorded and moves the clock on at once.
class FakeTime {
public:
    FakeTime();

    Morvane::AssistantClock clock();
    Morvane::AssistantDelay delay();
    QDateTime now() const { return m_now; }
    // The recorded waits, in seconds.
    QList<double> waits() const;
    // Runs inside each wait with its number (1 for the first), before the wait ends.
    std::function<void(int)> onWait;

private:
    QCoro::Task<void> wait(std::chrono::milliseconds duration,
                           Morvane::CancellationToken cancellation);

    QDateTime m_now;
    QList<std::chrono::milliseconds> m_waits;
};

Morvane::AssistantMessage message(const QString &role, const QString &content,
                                  Morvane::AssistantToolCallList toolCalls = nullptr,
                                  std::optional<QString> toolCallId = std::nullopt);
Morvane::AssistantMessageList conversation(std::vector<Morvane::AssistantMessage> messages);
Morvane::AssistantToolCallList toolCalls(std::vector<Morvane::AssistantToolCall> calls);

} // namespace AssistantTests
