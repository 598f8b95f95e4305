#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// The editor settings as the window's editors and editing aids read them: the running
// application's preferences at each call, with the stand-by value where a stored value is
// missing or out of range, and the defaults when no IDE application object runs.

// The stored family, or "Consolas" when none or blank.
QString GetConfiguredEditorFontFamily();
// The stored size when it lies from 6 to 72, else 14; in pixels.
double GetConfiguredEditorFontSize();
bool GetConfiguredShowLineNumbers();
bool GetConfiguredShowScopeGuides();
bool GetConfiguredShowRoutineSeparators();
bool GetConfiguredAutoIndent();
bool GetConfiguredAutoCloseControlBlocks();
bool GetConfiguredTrimTrailingSpacesOnSave();
bool GetConfiguredUseTabs();
// The stored size when it lies from 1 to 16, else 4.
int GetConfiguredIndentSize();
// A tab when tabs are used, else the indent size in spaces.
QString GetConfiguredIndentUnit();

// The stored editor font size when it lies from 6 to 72, else 14.
double editorFontSizeOrDefault(const std::optional<double> &storedSize);

} // namespace Morvane
