#pragma once

#include <QString>

namespace Morvane {

// How a Copilot client signs in and where its agent works.
struct CopilotClientOptions {
    // The user's GitHub access token; empty for none.
    QString GitHubToken;
    // Whether the agent may fall back to a user already logged in to it on this machine.
    bool UseLoggedInUser = false;
    QString WorkingDirectory;

    bool operator==(const CopilotClientOptions &) const = default;
};

} // namespace Morvane
