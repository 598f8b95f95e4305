/*
 * Each getter reads the preferences afresh through currentPreferences, so a change shows at the
 * next call and nothing is cached here. Font family, font size and indent size are checked on
 * reading; the switches are returned as stored.
 */
#include "EditorPreferences.h"

#include "app/App.h"

namespace Morvane {

namespace {

// Both limits of each range are themselves valid values.
constexpr double minimumFontSize = 6;
constexpr double maximumFontSize = 72;
constexpr double defaultFontSize = 14;
constexpr int minimumIndentSize = 1;
constexpr int maximumIndentSize = 16;
constexpr int defaultIndentSize = 4;

const UserPreferences &currentPreferences() {
    // Static, so that the returned reference stays valid after the call.
    static const UserPreferences defaults;
    if (const App *app = App::current())
        return app->Preferences();
    return defaults;
}

} // namespace

double editorFontSizeOrDefault(const std::optional<double> &storedSize) {
    // A value out of range is not clamped: 80 gives 14, not 72.
    return storedSize && *storedSize >= minimumFontSize && *storedSize <= maximumFontSize
               ? *storedSize
               : defaultFontSize;
}

QString GetConfiguredEditorFontFamily() {
    const std::optional<QString> family = currentPreferences().EditorFontFamily;
    // Trimming only tests for a blank name; the family is returned as stored.
    return family && !family->trimmed().isEmpty() ? *family : QStringLiteral("Consolas");
}

double GetConfiguredEditorFontSize() {
    return editorFontSizeOrDefault(currentPreferences().EditorFontSize);
}

bool GetConfiguredShowLineNumbers() {
    return currentPreferences().ShowLineNumbers;
}

bool GetConfiguredShowScopeGuides() {
    return currentPreferences().ShowScopeGuides;
}

bool GetConfiguredShowRoutineSeparators() {
    return currentPreferences().ShowRoutineSeparators;
}

bool GetConfiguredAutoIndent() {
    return currentPreferences().AutoIndent;
}

bool GetConfiguredAutoCloseControlBlocks() {
    return currentPreferences().AutoCloseControlBlocks;
}

bool GetConfiguredTrimTrailingSpacesOnSave() {
    return currentPreferences().TrimTrailingSpacesOnSave;
}

bool GetConfiguredUseTabs() {
    return currentPreferences().UseTabs;
}

int GetConfiguredIndentSize() {
    const int size = currentPreferences().IndentSize;
    // As with the font size, 17 gives 4 rather than 16.
    return size >= minimumIndentSize && size <= maximumIndentSize ? size : defaultIndentSize;
}

QString GetConfiguredIndentUnit() {
    // With tabs on, the indent size plays no part; otherwise a size of 4 gives four spaces.
    return GetConfiguredUseTabs() ? QStringLiteral("\t") : QString(GetConfiguredIndentSize(), u' ');
}

} // namespace Morvane
