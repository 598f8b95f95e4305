#pragma once

#include <Qt>

#include <optional>

namespace Morvane {

// The commands the main window runs from the keyboard, whatever control has the focus.
enum class WindowKeyCommand {
    SelectPreviousTab,
    SelectNextTab,
    SaveFileAs,
    SaveFile,
    Continue,
    RunProgram,
    DebugProgram,
    StopProgram,
    StepInto,
    StepOver,
    StepOut,
    NewFile,
    OpenFile,
    FormatCode,
    Preferences,
};

// The command of a key press, tested in a fixed order, or none when the key belongs to the
// focused control. The primary modifier is Control; F5 continues a paused debug session and
// runs otherwise. Primary+Shift+Tab arrives as Backtab.
std::optional<WindowKeyCommand> windowKeyCommand(int key, Qt::KeyboardModifiers modifiers,
                                                 bool debugSessionPaused);

} // namespace Morvane
