/*
 * Maps a key press to a window command through a chain of tests in which the first match wins.
 * Some tests compare the whole set of held modifiers and others ask only for Shift, so the place
 * of a new test in the chain can matter.
 */
#include "WindowKeyCommand.h"

namespace Morvane {

namespace {

// Other flags, such as the keypad one, are masked out so that they cannot spoil the exact
// comparisons below.
constexpr Qt::KeyboardModifiers consideredModifiers =
    Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier;
// On macOS, Qt reports the Command key as ControlModifier by default.
constexpr Qt::KeyboardModifier primary = Qt::ControlModifier;

} // namespace

std::optional<WindowKeyCommand> windowKeyCommand(int key, Qt::KeyboardModifiers modifiers,
                                                 bool debugSessionPaused) {
    const Qt::KeyboardModifiers held = modifiers & consideredModifiers;
    const bool alone = held == Qt::NoModifier;
    // This holds whatever else is pressed, so Ctrl+Shift+F5 gives DebugProgram just as Shift+F5
    // does.
    const bool withShift = held.testFlag(Qt::ShiftModifier);
    // An exact match: Ctrl+Alt+S is neither primaryOnly nor primaryShift and therefore does not
    // save.
    const bool primaryOnly = held == primary;
    const bool primaryShift = held == (primary | Qt::ShiftModifier);

    // Both key codes are accepted, so the command works whether or not Shift has turned Tab into
    // Backtab.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && primaryShift)
        return WindowKeyCommand::SelectPreviousTab;
    if (key == Qt::Key_Tab && primaryOnly)
        return WindowKeyCommand::SelectNextTab;
    if (key == Qt::Key_S && primaryShift)
        return WindowKeyCommand::SaveFileAs;
    if (key == Qt::Key_S && primaryOnly)
        return WindowKeyCommand::SaveFile;
    if (key == Qt::Key_F5 && alone)
        return debugSessionPaused ? WindowKeyCommand::Continue : WindowKeyCommand::RunProgram;
    if (key == Qt::Key_F5 && withShift)
        return WindowKeyCommand::DebugProgram;
    if (key == Qt::Key_Escape && withShift)
        return WindowKeyCommand::StopProgram;
    if (key == Qt::Key_F11 && alone)
        return WindowKeyCommand::StepInto;
    if (key == Qt::Key_F10 && alone)
        return WindowKeyCommand::StepOver;
    if (key == Qt::Key_F11 && withShift)
        return WindowKeyCommand::StepOut;

    // Gestures the menus show that no control serves.
    if (key == Qt::Key_N && primaryOnly)
        return WindowKeyCommand::NewFile;
    if (key == Qt::Key_O && primaryOnly)
        return WindowKeyCommand::OpenFile;
    if (key == Qt::Key_F && primaryShift)
        return WindowKeyCommand::FormatCode;
    if (key == Qt::Key_Comma && primaryOnly)
        return WindowKeyCommand::Preferences;
    return std::nullopt;
}

} // namespace Morvane
