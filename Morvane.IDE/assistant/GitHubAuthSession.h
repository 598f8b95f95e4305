#pragma once

#include <QString>

namespace Morvane {

// The result of a GitHub sign-in: the access token and the user's login.
struct GitHubAuthSession {
    QString AccessToken;
    QString Login;

    bool operator==(const GitHubAuthSession &) const = default;

    // Leaves the token out, so the text can go anywhere.
    QString toString() const;
};

} // namespace Morvane
