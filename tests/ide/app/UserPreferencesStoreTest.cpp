/*
 * Runs the preferences store against a real file in a data folder made for the test and against a
 * fake secret store. Load is tested by writing raw bytes to the file and comparing the whole
 * record that comes back; Save is tested by reading the bytes it left, then mostly by loading them
 * again. The fake store is the second place state lives: the file holds a handle for the token,
 * the store holds the token itself, and tests switch the store's mode to see how Save reacts. The
 * last test needs neither, as it reads booleans from JSON parsed in memory.
 */
#include "AppTestSupport.h"

#include "app/UserPreferencesStore.h"

#include "support/Errors.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QStringConverter>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::FakeSecretStore;

// Starts from the default record and lets the caller change it, so an expected value names just
// the fields that differ. A changed default then needs no edit here.
UserPreferences defaultsWith(const std::function<void(UserPreferences &)> &change) {
    UserPreferences preferences;
    change(preferences);
    return preferences;
}

// Joins with CR LF between the lines and puts none after the last, which is how a saved file ends.
QByteArray lines(std::initializer_list<const char *> texts) {
    QByteArrayList all;
    for (const char *text : texts)
        all.append(text);
    return all.join("\r\n");
}

// Builds arrays inside arrays, so nested(2) is "[[]]". An object around the result adds one more
// level.
QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Puts the byte order mark in front of the text. In the load cases that mark is what tells UTF-16
// or UTF-32 from UTF-8.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// googletest builds a new fixture for each test, so neither files nor secrets carry over. Members
// are set up in the order written, the data folder before the secret store.
class UserPreferencesStoreTest : public ::testing::Test {
protected:
    Testing::TemporaryDataHome dataHome;
    // A reference, so setting the mode through it changes the store's behaviour for the saves that
    // follow.
    FakeSecretStore &secrets = Testing::freshSecretStore();

    // Writes the bytes directly rather than through Save, which makes it possible to load files
    // that Save would not produce, such as broken JSON or a plain token.
    UserPreferences loadFrom(const QByteArray &bytes) {
        Testing::writeBytes(dataHome.preferencesFile(), bytes);
        return UserPreferencesStore::Load();
    }
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct LoadCase {
    const char *name;
    QByteArray file;
    UserPreferences expected;
};

// googletest finds this by argument type and shows the name for a failing case; otherwise it would
// fall back to dumping the object's bytes.
void PrintTo(const LoadCase &loadCase, std::ostream *out) {
    *out << loadCase.name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class UserPreferencesLoadTest : public UserPreferencesStoreTest,
                                public ::testing::WithParamInterface<LoadCase> {};

TEST_P(UserPreferencesLoadTest, EachKeyLoadsOnItsOwnAndAnUnusableFileGivesTheDefaults) {
    const UserPreferences loaded = loadFrom(GetParam().file);
    // Comparing whole records also catches a bad key that disturbs some other field.
    EXPECT_EQ(loaded, GetParam().expected) << loaded.toString().toStdString();
}

// UseTabs is off by default, so seeing it on proves that the key was read.
const auto useTabs = defaultsWith([](UserPreferences &p) { p.UseTabs = true; });

// A value of the wrong type or range costs just its own key: IndentSize 0, 17, 4.5, -3, "8" and
// 8e0 all give the default 4, while 1 and 16 are the accepted ends. EditorFontSize has no such
// range here, so 200 is kept. Text that does not parse costs the whole file: a comment or a
// trailing comma loses UseTabs as well. The root object counts towards the depth, so nested(63)
// makes 64 levels and loads, while nested(64) makes 65 and gives the defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, UserPreferencesLoadTest,
    ::testing::Values(
        LoadCase{"EmptyFile", "", {}}, LoadCase{"ArrayRoot", "[1, 2]", {}},
        LoadCase{"NumberRoot", "4", {}}, LoadCase{"Comment", "{\"UseTabs\": true // tabs\n}", {}},
        LoadCase{"TrailingComma", "{\"UseTabs\": true,}", {}}, LoadCase{"EmptyObject", "{}", {}},
        LoadCase{"KeysMatchCase", "{\"usetabs\": true}", {}},
        LoadCase{"UnknownKeysIgnored", "{\"Extra\": [1], \"UseTabs\": true}", useTabs},
        LoadCase{"IndentSizeZero", "{\"IndentSize\": 0}", {}},
        LoadCase{"IndentSize17", "{\"IndentSize\": 17}", {}},
        LoadCase{"IndentSizeFraction", "{\"IndentSize\": 4.5}", {}},
        LoadCase{"IndentSizeNegative", "{\"IndentSize\": -3}", {}},
        LoadCase{"IndentSizeText", "{\"IndentSize\": \"8\"}", {}},
        LoadCase{"IndentSizeExponent", "{\"IndentSize\": 8e0}", {}},
        LoadCase{"IndentSize16", "{\"IndentSize\": 16}",
                 defaultsWith([](UserPreferences &p) { p.IndentSize = 16; })},
        LoadCase{"IndentSize1", "{\"IndentSize\": 1}",
                 defaultsWith([](UserPreferences &p) { p.IndentSize = 1; })},
        LoadCase{"FontSizeOutOfRangeKept", "{\"EditorFontSize\": 200}",
                 defaultsWith([](UserPreferences &p) { p.EditorFontSize = 200; })},
        LoadCase{"FontSizeFraction", "{\"EditorFontSize\": 12.5}",
                 defaultsWith([](UserPreferences &p) { p.EditorFontSize = 12.5; })},
        LoadCase{"FontSizeText", "{\"EditorFontSize\": \"12\"}", {}},
        LoadCase{
            "FlavorIgnoresCaseAndSpace", "{\"ThemeFlavor\": \" mocha \"}",
            defaultsWith([](UserPreferences &p) { p.ThemeFlavor = CatppuccinThemeFlavor::Mocha; })},
        LoadCase{"FlavorNumber", "{\"ThemeFlavor\": 4}", {}},
        LoadCase{"FlavorUnknownName", "{\"ThemeFlavor\": \"Purple\"}", {}},
        LoadCase{"BooleanAsText", "{\"SaveOnRun\": \"false\"}", {}},
        LoadCase{"BooleanNull", "{\"UseTabs\": null}", {}},
        LoadCase{"LastDuplicateWins", "{\"UseTabs\": false, \"UseTabs\": true}", useTabs},
        LoadCase{"TextsKeptAsStored",
                 "{\"ToolchainPath\": \"  \", \"EditorFontFamily\": 5, "
                 "\"AssistantCachedLogin\": \"octo\"}",
                 defaultsWith([](UserPreferences &p) {
                     // Two spaces stay two spaces, unlike ThemeFlavor, whose surrounding space is
                     // ignored. The font family given as a number stays unset.
                     p.ToolchainPath = u"  "_s;
                     p.AssistantCachedLogin = u"octo"_s;
                 })},
        LoadCase{"OneBadKeyLeavesTheOthers", "{\"IndentSize\": \"8\", \"UseTabs\": true}", useTabs},
        LoadCase{"Utf8Bom", "\xef\xbb\xbf{\"UseTabs\": true}", useTabs},
        LoadCase{"Utf16Bom", encoded(QStringConverter::Utf16LE, u"{\"UseTabs\": true}"_s), useTabs},
        LoadCase{"Utf32Bom", encoded(QStringConverter::Utf32BE, u"{\"UseTabs\": true}"_s), useTabs},
        LoadCase{"NonAsciiText", "{\"EditorFontFamily\": \"Fira \\u00e9 \xc3\xa9\"}",
                 defaultsWith([](UserPreferences &p) { p.EditorFontFamily = u"Fira é é"_s; })},
        LoadCase{"Nested64Deep", "{\"Deep\": " + nested(63) + ", \"UseTabs\": true}", useTabs},
        LoadCase{"Nested65Deep", "{\"Deep\": " + nested(64) + ", \"UseTabs\": true}", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserPreferencesStoreTest, AMissingOrUnreadableFileGivesTheDefaults) {
    // Nothing has been saved yet, so there is no file at the path.
    EXPECT_EQ(UserPreferencesStore::Load(), UserPreferences());
    // A folder standing at the file's path cannot be read as a file, whatever rights the user
    // running the tests has.
    QDir().mkpath(dataHome.preferencesFile());
    EXPECT_EQ(UserPreferencesStore::Load(), UserPreferences());
}

TEST_F(UserPreferencesStoreTest, TheFileLiesInTheIdesDataFolder) {
    // The other tests rely on this match: they read and write through dataHome's path while Save
    // and Load use the store's own.
    EXPECT_EQ(UserPreferencesStore::PreferencesFilePath(), dataHome.preferencesFile());
}

TEST_F(UserPreferencesStoreTest, SaveWritesEveryKeyInOrderAsAsciiWithCrLf) {
    UserPreferences preferences;
    preferences.ToolchainPath = u"/opt/llvm \u00e9\t\"x\"\\"_s;
    preferences.SaveOnRun = false;
    preferences.ThemeFlavor = CatppuccinThemeFlavor::Frappe;
    preferences.EditorFontFamily = u"Fira \U0001F600"_s;
    preferences.EditorFontSize = 13.5;
    preferences.UseTabs = true;
    preferences.IndentSize = 2;
    preferences.AssistantCachedLogin = u"octo\x7f"_s;
    UserPreferencesStore::Save(preferences);

    // Fields the test left alone appear too, with their defaults or null, so a key that is
    // dropped, added or moved fails here.
    EXPECT_EQ(Testing::readBytes(dataHome.preferencesFile()),
              lines({"{",
                     R"(  "ToolchainPath": "/opt/llvm \u00e9\u0009\"x\"\\",)",
                     R"(  "SaveOnRun": false,)",
                     R"(  "TrimTrailingSpacesOnSave": true,)",
                     R"(  "ThemeFlavor": "Frappe",)",
                     R"(  "EditorFontFamily": "Fira \ud83d\ude00",)",
                     R"(  "EditorFontSize": 13.5,)",
                     R"(  "ShowLineNumbers": true,)",
                     R"(  "ShowScopeGuides": true,)",
                     R"(  "ShowRoutineSeparators": true,)",
                     R"(  "AutoIndent": true,)",
                     R"(  "AutoCloseControlBlocks": true,)",
                     R"(  "UseTabs": true,)",
                     R"(  "IndentSize": 2,)",
                     R"(  "AssistantAgentMode": true,)",
                     R"(  "AssistantAllowEdits": true,)",
                     R"(  "AssistantAllowCommands": true,)",
                     R"(  "AssistantCachedToken": null,)",
                     R"(  "AssistantCachedLogin": "octo\u007f")",
                     "}"}));
    EXPECT_EQ(UserPreferencesStore::Load(), preferences);
}

TEST_F(UserPreferencesStoreTest, FontSizesAreWrittenInTheirShortestForm) {
    // A whole number loses its ".0", and NaN, which JSON cannot express, is written as null just
    // like an unset size.
    const std::pair<std::optional<double>, const char *> sizes[] = {
        {14.0, "14"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {std::nullopt, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"}};
    for (const auto &[size, text] : sizes) {
        UserPreferences preferences;
        preferences.EditorFontSize = size;
        UserPreferencesStore::Save(preferences);
        // The comma and line end are part of the match, so "14" cannot pass on the strength of a
        // longer number such as 14.5.
        EXPECT_TRUE(Testing::readBytes(dataHome.preferencesFile())
                        .contains(QByteArray("\"EditorFontSize\": ") + text + ",\r\n"))
            << text;
        // NaN is left out because it was stored as null and does not even equal itself.
        if (size && std::isfinite(*size)) {
            EXPECT_EQ(UserPreferencesStore::Load().EditorFontSize, size);
        }
    }
}

TEST_F(UserPreferencesStoreTest, TheDefaultRecordRoundTripsAndTheFilesAreTheUsersAlone) {
    UserPreferencesStore::Save(UserPreferences());
    const QByteArray file = Testing::readBytes(dataHome.preferencesFile());
    EXPECT_TRUE(file.startsWith("{\r\n  \"ToolchainPath\": null,\r\n"));
    EXPECT_TRUE(file.endsWith(",\r\n  \"AssistantCachedLogin\": null\r\n}"));
    // One line for each brace and 18 for the keys make 20 lines, hence 19 breaks. The equal count
    // of bare line feeds below shows that none lacks its carriage return.
    EXPECT_EQ(file.count("\r\n"), 19);
    EXPECT_EQ(file.count('\n'), 19);
    EXPECT_EQ(UserPreferencesStore::Load(), UserPreferences());

    // Owner-only rights have to be set on purpose: under the common umask of 022 a new folder
    // would get 0755 and a new file 0644.
    EXPECT_EQ(Testing::modeBits(dataHome.morvaneFolder()), 0700);
    EXPECT_EQ(Testing::modeBits(dataHome.preferencesFile()), 0600);
}

TEST_F(UserPreferencesStoreTest, TheTokenReachesOnlyTheSecretStore) {
    UserPreferences preferences;
    preferences.AssistantCachedToken = u"gho_secret123"_s;
    UserPreferencesStore::Save(preferences);

    const QByteArray file = Testing::readBytes(dataHome.preferencesFile());
    EXPECT_FALSE(file.contains("gho_secret123"));
    const auto token = nlohmann::json::parse(file.toStdString())["AssistantCachedToken"];
    // Stops the test here if the value is null, since get<std::string>() would throw on it.
    ASSERT_TRUE(token.is_string());
    EXPECT_TRUE(QString::fromStdString(token.get<std::string>()).startsWith(u"keyring:"_s));
    EXPECT_EQ(secrets.secrets.values(), QStringList{u"gho_secret123"_s});
    EXPECT_EQ(UserPreferencesStore::Load(), preferences);

    // Saving the same token again keeps its entry; dropping it removes the entry.
    UserPreferencesStore::Save(preferences);
    EXPECT_EQ(secrets.writes, 1);
    // Identical bytes mean that the handle in the file stayed the same too.
    EXPECT_EQ(Testing::readBytes(dataHome.preferencesFile()), file);
    UserPreferencesStore::Save(UserPreferences());
    EXPECT_TRUE(secrets.secrets.isEmpty());
    EXPECT_EQ(UserPreferencesStore::Load(), UserPreferences());
}

TEST_F(UserPreferencesStoreTest, AChangedTokenReplacesTheOldEntry) {
    UserPreferences preferences;
    preferences.AssistantCachedToken = u"gho_first"_s;
    UserPreferencesStore::Save(preferences);
    preferences.AssistantCachedToken = u"gho_second"_s;
    UserPreferencesStore::Save(preferences);
    // Exactly one value must remain; if the old entry were left behind, each change of token would
    // add another to the user's store.
    EXPECT_EQ(secrets.secrets.values(), QStringList{u"gho_second"_s});
    EXPECT_EQ(UserPreferencesStore::Load(), preferences);
}

TEST_F(UserPreferencesStoreTest, APlainTokenFromAnOlderFileIsReadAndProtectedAtTheNextSave) {
    // A value without the "keyring:" prefix is taken as the token itself. The next Save moves it
    // to the secret store and leaves a handle in its place.
    const UserPreferences loaded =
        loadFrom("{\"AssistantCachedToken\": \"gho_plain\", \"AssistantCachedLogin\": \"octo\"}");
    EXPECT_EQ(loaded.AssistantCachedToken, u"gho_plain"_s);
    UserPreferencesStore::Save(loaded);
    EXPECT_FALSE(Testing::readBytes(dataHome.preferencesFile()).contains("gho_plain"));
    EXPECT_EQ(UserPreferencesStore::Load(), loaded);
}

TEST_F(UserPreferencesStoreTest, AHandleTheStoreDoesNotKnowGivesNoTokenAndTheRestLoads) {
    // The token stays unset in the expected record, while the keys next to it must still load.
    const auto expected = defaultsWith([](UserPreferences &p) {
        p.UseTabs = true;
        p.AssistantCachedLogin = u"octo"_s;
    });
    // A well-formed handle with no entry, one that is not base64, and the bare prefix all have to
    // end the same way, without an exception.
    for (const char *handle :
         {"keyring:AAAAAAAAAAAAAAAAAAAAAA==", "keyring:not base64!", "keyring:"}) {
        const UserPreferences loaded =
            loadFrom(QByteArray("{\"AssistantCachedToken\": \"") + handle +
                     "\", \"UseTabs\": true, \"AssistantCachedLogin\": \"octo\"}");
        EXPECT_EQ(loaded, expected) << handle;
    }
}

TEST_F(UserPreferencesStoreTest, WithoutASecretStoreTheTokenIsWrittenAsNull) {
    // With the store absent, Save still succeeds but gives up the token rather than writing it in
    // plain text. A store that refuses is a different case and makes Save throw.
    secrets.mode = FakeSecretStore::Mode::Absent;
    UserPreferences preferences;
    preferences.AssistantCachedToken = u"gho_secret123"_s;
    UserPreferencesStore::Save(preferences);
    const QByteArray file = Testing::readBytes(dataHome.preferencesFile());
    EXPECT_TRUE(file.contains("\"AssistantCachedToken\": null,"));
    EXPECT_FALSE(file.contains("gho_secret123"));
}

TEST_F(UserPreferencesStoreTest, ARefusedTokenFailsTheSaveAndLeavesTheEarlierFileWhole) {
    // Saves a good file first, so that the failing Save has something it could damage.
    UserPreferencesStore::Save(defaultsWith([](UserPreferences &p) { p.UseTabs = true; }));
    const QByteArray earlier = Testing::readBytes(dataHome.preferencesFile());
    secrets.mode = FakeSecretStore::Mode::Refusing;
    UserPreferences preferences;
    preferences.AssistantCachedToken = u"gho_secret123"_s;
    EXPECT_THROW(UserPreferencesStore::Save(preferences), SecretStoreError);
    // A Save that emptied the file before finding out that the token was refused would fail this
    // comparison.
    EXPECT_EQ(Testing::readBytes(dataHome.preferencesFile()), earlier);
}

TEST_F(UserPreferencesStoreTest, AFileThatCannotBeWrittenIsAnErrorForTheCaller) {
    // The same folder-in-place-of-file setup that Load answers with defaults must make Save throw,
    // or the caller would believe the settings were stored.
    QDir().mkpath(dataHome.preferencesFile());
    EXPECT_THROW(UserPreferencesStore::Save(UserPreferences()), IoError);
}

TEST(UserPreferencesStore, ReadBoolTakesOnlyTrueOrFalse) {
    const auto root = nlohmann::json::parse(
        R"({"Yes": true, "No": false, "Text": "true", "Number": 1, "Null": null})");
    // The fallback passed is the opposite of the stored value, so the result cannot have come from
    // it.
    EXPECT_TRUE(UserPreferencesStore::ReadBool(root, u"Yes"_s, false));
    EXPECT_FALSE(UserPreferencesStore::ReadBool(root, u"No"_s, true));
    // Both fallbacks are tried for each key, which shows that the caller's value is returned and
    // not a fixed one. Neither the text "true" nor the number 1 counts as a boolean.
    for (const QString &key : {u"Text"_s, u"Number"_s, u"Null"_s, u"Missing"_s}) {
        EXPECT_TRUE(UserPreferencesStore::ReadBool(root, key, true)) << key.toStdString();
        EXPECT_FALSE(UserPreferencesStore::ReadBool(root, key, false)) << key.toStdString();
    }
    // Catches the error by hand because the parameter name inside it is checked too. Should
    // nothing be thrown, FAIL reports it.
    try {
        UserPreferencesStore::ReadBool(root, QString(), true);
        FAIL() << "a null key was accepted";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"propertyName"_s);
    }
}

} // namespace
} // namespace Morvane
