#pragma once

#include "UserPreferences.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace Morvane {

// The text form of the preferences file.

// Parses the file's bytes: a byte-order mark (UTF-8, UTF-16 or UTF-32) chooses the
// encoding, else UTF-8; strict JSON nested at most 64 deep. None when the text is no JSON.
std::optional<nlohmann::json> parsePreferencesJson(const QByteArray &bytes);

// The file's bytes: the 18 keys in the record's order, one per line indented by two
// spaces, CR LF between lines and none after the closing brace, ASCII only. The token
// stands in its stored form (see ProtectedToken.h), null when there is none.
QByteArray preferencesFileText(const UserPreferences &preferences,
                               const std::optional<QString> &tokenForm);

} // namespace Morvane
