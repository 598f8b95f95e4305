#pragma once

#include "CatppuccinThemeFlavor.h"

#include <QString>

#include <optional>

namespace Morvane {

// Every user setting, as stored. Values are raw: range rules and stand-by values belong to
// the code that reads them. Changed by copying the record and assigning the fields that
// change, so holders of the old record never see a half-changed one.
struct UserPreferences {
    std::optional<QString> ToolchainPath;
    bool SaveOnRun = true;
    bool TrimTrailingSpacesOnSave = true;
    std::optional<CatppuccinThemeFlavor> ThemeFlavor;
    std::optional<QString> EditorFontFamily;
    std::optional<double> EditorFontSize;
    bool ShowLineNumbers = true;
    bool ShowScopeGuides = true;
    bool ShowRoutineSeparators = true;
    bool AutoIndent = true;
    bool AutoCloseControlBlocks = true;
    bool UseTabs = false;
    qint32 IndentSize = 4;
    bool AssistantAgentMode = true;
    bool AssistantAllowEdits = true;
    bool AssistantAllowCommands = true;
    // The sign-in token in plain form; only ever written to disk through the secret store.
    std::optional<QString> AssistantCachedToken;
    std::optional<QString> AssistantCachedLogin;

    bool operator==(const UserPreferences &) const = default;

    // The token shows as "***", so the text form can be logged.
    QString toString() const;
};

} // namespace Morvane
