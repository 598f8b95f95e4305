/*
 * Moves the preferences between the record and a JSON file. Loading parses the root object and
 * reads each key by itself, so one unusable value costs only that setting, while an exception
 * anywhere gives a record of defaults. Saving first converts the token to its stored form through
 * the secret store, then replaces the file, and last forgets whichever stored form the file on
 * disk no longer names. That order keeps the file and the secret store in step when a write fails.
 */
#include "UserPreferencesStore.h"

#include "ApplicationDataFolder.h"
#include "PreferencesJson.h"
#include "ProtectedToken.h"
#include "SecretStore.h"

#include "support/Errors.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace Morvane {

namespace {

using nlohmann::json;

// Null when the key is missing. The pointer refers into the root, so it is valid only while the
// root lives and is unchanged.
const json *member(const json &root, const char *key) {
    const auto found = root.find(key);
    return found == root.end() ? nullptr : &*found;
}

// A missing key, a JSON null and a value of another type all read as unset; an empty string counts
// as set.
std::optional<QString> readText(const json &root, const char *key) {
    const json *value = member(root, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get_ref<const std::string &>());
}

bool readBool(const json &root, const char *key, bool defaultValue) {
    return UserPreferencesStore::ReadBool(root, QString::fromLatin1(key), defaultValue);
}

std::optional<CatppuccinThemeFlavor> readFlavor(const json &root) {
    const std::optional<QString> text = readText(root, "ThemeFlavor");
    return text ? parseCatppuccinThemeFlavor(*text) : std::nullopt;
}

std::optional<double> readFontSize(const json &root) {
    const json *value = member(root, "EditorFontSize");
    // Integers pass too, so 12 reads as 12.0, but the string "12" does not.
    if (!value || !value->is_number())
        return std::nullopt;
    const double size = value->get<double>();
    return std::isfinite(size) ? std::optional<double>(size) : std::nullopt;
}

qint32 readIndentSize(const json &root) {
    constexpr qint32 standBy = 4;
    const json *value = member(root, "IndentSize");
    // Negative numbers, fractions and values written like 4.0 are not unsigned integers and give
    // the stand-by value.
    if (!value || !value->is_number_unsigned())
        return standBy;
    const auto size = value->get<std::uint64_t>();
    // The range is checked in 64 bits before narrowing. 16 is kept, 0 and 17 give 4, and
    // 4294967300 is refused as too large, not wrapped round to a valid size.
    return size >= 1 && size <= 16 ? qint32(size) : standBy;
}

std::optional<QString> readToken(const json &root) {
    const std::optional<QString> storedForm = readText(root, "AssistantCachedToken");
    // The file holds only the stored form; the secret store is needed to get the plain token back.
    return storedForm ? unprotectToken(secretStore(), *storedForm) : std::nullopt;
}

UserPreferences preferencesFrom(const json &root) {
    // Fallbacks come from the record's own member initialisers, so a default is changed there and
    // not here.
    const UserPreferences defaults;
    UserPreferences preferences;
    preferences.ToolchainPath = readText(root, "ToolchainPath");
    preferences.SaveOnRun = readBool(root, "SaveOnRun", defaults.SaveOnRun);
    preferences.TrimTrailingSpacesOnSave =
        readBool(root, "TrimTrailingSpacesOnSave", defaults.TrimTrailingSpacesOnSave);
    preferences.ThemeFlavor = readFlavor(root);
    preferences.EditorFontFamily = readText(root, "EditorFontFamily");
    preferences.EditorFontSize = readFontSize(root);
    preferences.ShowLineNumbers = readBool(root, "ShowLineNumbers", defaults.ShowLineNumbers);
    preferences.ShowScopeGuides = readBool(root, "ShowScopeGuides", defaults.ShowScopeGuides);
    preferences.ShowRoutineSeparators =
        readBool(root, "ShowRoutineSeparators", defaults.ShowRoutineSeparators);
    preferences.AutoIndent = readBool(root, "AutoIndent", defaults.AutoIndent);
    preferences.AutoCloseControlBlocks =
        readBool(root, "AutoCloseControlBlocks", defaults.AutoCloseControlBlocks);
    preferences.UseTabs = readBool(root, "UseTabs", defaults.UseTabs);
    preferences.IndentSize = readIndentSize(root);
    preferences.AssistantAgentMode =
        readBool(root, "AssistantAgentMode", defaults.AssistantAgentMode);
    preferences.AssistantAllowEdits =
        readBool(root, "AssistantAllowEdits", defaults.AssistantAllowEdits);
    preferences.AssistantAllowCommands =
        readBool(root, "AssistantAllowCommands", defaults.AssistantAllowCommands);
    preferences.AssistantCachedToken = readToken(root);
    preferences.AssistantCachedLogin = readText(root, "AssistantCachedLogin");
    return preferences;
}

// The root object of the file, or none when there is no file or no object in it.
std::optional<json> readRootObject(const QString &path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    std::optional<json> root = parsePreferencesJson(bytes);
    if (!root || !root->is_object())
        return std::nullopt;
    return root;
}

// Failures are swallowed because this runs during a save: an unreadable earlier file counts as
// holding no token and does not stop its replacement.
std::optional<QString> earlierTokenForm(const QString &path) {
    try {
        const std::optional<json> root = readRootObject(path);
        return root ? readText(*root, "AssistantCachedToken") : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

void writeWholeFile(const QString &path, const QByteArray &bytes) {
    // The bytes go to a temporary file that takes the real name only on commit. Leaving by an
    // exception before that discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(path, QStringLiteral("Could not write '") + path + QStringLiteral("': ") +
                                file.errorString());
    // Set before any content is written, so the preferences are never on disk with wider access.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A short write counts as failure, and the order of the tests means that commit is not tried
    // after one.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw IoError(path, QStringLiteral("Could not write '") + path + QStringLiteral("': ") +
                                file.errorString());
}

} // namespace

QString UserPreferencesStore::PreferencesFilePath() {
    return applicationDataFolder() + QStringLiteral("/preferences.json");
}

UserPreferences UserPreferencesStore::Load() {
    // Covers the secret store as well: if reading the token throws, all settings come back as
    // defaults, not just the token.
    try {
        const std::optional<json> root = readRootObject(PreferencesFilePath());
        return root ? preferencesFrom(*root) : UserPreferences();
    } catch (...) {
        return UserPreferences();
    }
}

void UserPreferencesStore::Save(const UserPreferences &preferences) {
    const QString path = PreferencesFilePath();
    const QString folder = QFileInfo(path).path();
    if (!folder.trimmed().isEmpty())
        createPrivateFolder(folder);

    SecretStore &store = secretStore();
    // Must be read before the write, which replaces the only place here that names the earlier
    // form.
    const std::optional<QString> earlierForm = earlierTokenForm(path);
    std::optional<QString> tokenForm;
    if (preferences.AssistantCachedToken)
        tokenForm = protectToken(store, *preferences.AssistantCachedToken, earlierForm);
    try {
        writeWholeFile(path, preferencesFileText(preferences, tokenForm));
    } catch (...) {
        // The earlier file is still in place and may name the earlier form, so only a newly made
        // form is dropped. With earlier form A and new form B, a failed write forgets B and a
        // successful one forgets A; if both are A, neither path touches it.
        if (tokenForm && tokenForm != earlierForm)
            forgetProtectedToken(store, *tokenForm);
        throw;
    }
    // Reached only after the commit. It also applies when the token was cleared, since an unset
    // form differs from any earlier one.
    if (earlierForm && earlierForm != tokenForm)
        forgetProtectedToken(store, *earlierForm);
}

bool UserPreferencesStore::ReadBool(const nlohmann::json &root, const QString &propertyName,
                                    bool defaultValue) {
    // Only a null name is refused; an empty one is looked up like any other key.
    if (propertyName.isNull())
        throw ArgumentError(QStringLiteral("propertyName"),
                            QStringLiteral("Value cannot be null."));
    const auto found = root.find(propertyName.toStdString());
    // There is no conversion: 1 or "true" gives the default.
    if (found == root.end() || !found->is_boolean())
        return defaultValue;
    return found->get<bool>();
}

} // namespace Morvane
