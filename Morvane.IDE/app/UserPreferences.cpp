/*
 * Renders the record as text by chaining one named field after another into a RecordText. The
 * token is masked before it enters the chain, so its plain value never reaches the text.
 */
#include "UserPreferences.h"

#include "support/RecordText.h"

namespace Morvane {

QString UserPreferences::toString() const {
    // Only presence is tested: a token that is set, even to an empty string, shows as the mask,
    // while an unset one stays unset. The text thus still tells whether a token is held.
    const std::optional<QString> maskedToken =
        AssistantCachedToken ? std::optional<QString>(QStringLiteral("***")) : std::nullopt;
    return RecordText(QStringLiteral("UserPreferences"))
        .field(u"ToolchainPath", ToolchainPath)
        .field(u"SaveOnRun", SaveOnRun)
        .field(u"TrimTrailingSpacesOnSave", TrimTrailingSpacesOnSave)
        .field(u"ThemeFlavor", ThemeFlavor)
        .field(u"EditorFontFamily", EditorFontFamily)
        .field(u"EditorFontSize", EditorFontSize)
        .field(u"ShowLineNumbers", ShowLineNumbers)
        .field(u"ShowScopeGuides", ShowScopeGuides)
        .field(u"ShowRoutineSeparators", ShowRoutineSeparators)
        .field(u"AutoIndent", AutoIndent)
        .field(u"AutoCloseControlBlocks", AutoCloseControlBlocks)
        .field(u"UseTabs", UseTabs)
        .field(u"IndentSize", IndentSize)
        .field(u"AssistantAgentMode", AssistantAgentMode)
        .field(u"AssistantAllowEdits", AssistantAllowEdits)
        .field(u"AssistantAllowCommands", AssistantAllowCommands)
        .field(u"AssistantCachedToken", maskedToken)
        .field(u"AssistantCachedLogin", AssistantCachedLogin)
        .toString();
}

} // namespace Morvane
