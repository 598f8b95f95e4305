/*
 * Reads the sign-in's hosts and client id from the environment at each call, with built-in
 * fallbacks.
 */
#include "GitHubSettings.h"

namespace Morvane {

namespace {

// Trimmed, so a variable holding only blanks counts as unset and the fallback applies.
QString environmentText(const char *name) {
    return qEnvironmentVariable(name).trimmed();
}

QUrl baseUrl(const char *variable, const QString &fallback) {
    const QString configured = environmentText(variable);
    // Strict parsing turns a malformed address into an invalid QUrl instead of a repaired one.
    return QUrl(configured.isEmpty() ? fallback : configured, QUrl::StrictMode);
}

} // namespace

GitHubHosts GitHubHosts::fromEnvironment() {
    return GitHubHosts{baseUrl("MORVANE_GITHUB_WEB_URL", QStringLiteral("https://github.com")),
                       baseUrl("MORVANE_GITHUB_API_URL", QStringLiteral("https://api.github.com"))};
}

QString gitHubOAuthClientId() {
    const QString configured = environmentText("MORVANE_GITHUB_CLIENT_ID");
    return configured.isEmpty() ? QStringLiteral(MORVANE_GITHUB_CLIENT_ID) : configured;
}

} // namespace Morvane
