#pragma once

#include "support/Errors.h"

#include <optional>

namespace Morvane {

// The Copilot agent refused a request, could not be reached, or broke off the exchange. Code is
// the agent's JSON-RPC error code when it answered with one.
class CopilotAgentError : public Error {
public:
    explicit CopilotAgentError(const QString &message, std::optional<qint64> code = std::nullopt)
        : Error(message)
        , m_code(code) {}

    std::optional<qint64> code() const { return m_code; }

private:
    std::optional<qint64> m_code;
};

} // namespace Morvane
