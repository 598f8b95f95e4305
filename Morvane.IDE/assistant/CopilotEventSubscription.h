/*
 * Holds the one function that ends a registration and passes it along on a move, so that it runs
 * once.
 */
#pragma once

#include <functional>
#include <utility>

namespace Morvane {

// A session event handler's registration; the handler hears nothing more once it is disposed
// or destroyed.
class CopilotEventSubscription {
public:
    CopilotEventSubscription() = default;
    explicit CopilotEventSubscription(std::function<void()> end)
        : m_end(std::move(end)) {}
    // The source is emptied explicitly, as its destructor would otherwise end the registration
    // too.
    CopilotEventSubscription(CopilotEventSubscription &&other) noexcept
        : m_end(std::exchange(other.m_end, nullptr)) {}
    CopilotEventSubscription &operator=(CopilotEventSubscription &&other) noexcept {
        if (this != &other) {
            // Ends the registration held so far before taking over the other.
            Dispose();
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    CopilotEventSubscription(const CopilotEventSubscription &) = delete;
    CopilotEventSubscription &operator=(const CopilotEventSubscription &) = delete;
    ~CopilotEventSubscription() { Dispose(); }

    void Dispose() {
        // Emptied before the call, so a repeated or nested Dispose does nothing.
        if (auto end = std::exchange(m_end, nullptr))
            end();
    }

private:
    std::function<void()> m_end;
};

} // namespace Morvane
