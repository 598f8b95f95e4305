#pragma once

#include "UserPreferences.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

namespace Morvane {

// The preferences file: one JSON object of the 18 preference keys in the record's order.
// Reading never fails; a file or key that cannot be used gives the default value. The
// sign-in token goes to the installed secret store (see ProtectedToken.h), never in clear
// into the file.
class UserPreferencesStore {
public:
    UserPreferencesStore() = delete;

    // The data folder, "Morvane", then "preferences.json"; computed on every call.
    static QString PreferencesFilePath();

    static UserPreferences Load();

    // Writes the whole file at once: a failed write leaves the earlier file whole. File
    // errors and a secret store that refuses the token reach the caller as exceptions;
    // without a secret store the token is written as null.
    static void Save(const UserPreferences &preferences);

    // The key's value when it is true or false, else the default. An argument error
    // naming "propertyName" when the key is null.
    static bool ReadBool(const nlohmann::json &root, const QString &propertyName,
                         bool defaultValue);
};

} // namespace Morvane
