#include "MainWindowTestSupport.h"

#include "app/PreferencesWindow.h"
#include "workbench/WindowKeyCommand.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::MainWindowTest;

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;

TEST(WindowKeys, EachKeyRunsItsCommandInTheTablesOrder) {
    using Command = WindowKeyCommand;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Command> command;
    } keys[] = {
        {Qt::Key_F5, none, Command::RunProgram},
        {Qt::Key_F5, shift, Command::DebugProgram},
        {Qt::Key_F5, ctrl | shift, Command::DebugProgram},
        {Qt::Key_F5, alt | shift, Command::DebugProgram},
        {Qt::Key_F5, ctrl, std::nullopt},
        {Qt::Key_F5, alt, std::nullopt},
        {Qt::Key_Escape, shift, Command::StopProgram},
        {Qt::Key_Escape, ctrl | shift, Command::StopProgram},
        {Qt::Key_Escape, none, std::nullopt},
        {Qt::Key_F10, none, Command::StepOver},
        {Qt::Key_F10, Qt::KeypadModifier, Command::StepOver},
        {Qt::Key_F10, shift, std::nullopt},
        {Qt::Key_F11, none, Command::StepInto},
        {Qt::Key_F11, shift, Command::StepOut},
        {Qt::Key_F11, ctrl, std::nullopt},
        {Qt::Key_S, ctrl, Command::SaveFile},
        {Qt::Key_S, ctrl | shift, Command::SaveFileAs},
        {Qt::Key_S, ctrl | alt, std::nullopt},
        {Qt::Key_S, none, std::nullopt},
        {Qt::Key_Tab, ctrl, Command::SelectNextTab},
        {Qt::Key_Backtab, ctrl | shift, Command::SelectPreviousTab},
        {Qt::Key_Tab, ctrl | shift, Command::SelectPreviousTab},
        {Qt::Key_Tab, none, std::nullopt},
        {Qt::Key_Backtab, shift, std::nullopt},
        {Qt::Key_N, ctrl, Command::NewFile},
        {Qt::Key_O, ctrl, Command::OpenFile},
        {Qt::Key_F, ctrl | shift, Command::FormatCode},
        {Qt::Key_F, ctrl, std::nullopt},
        {Qt::Key_Comma, ctrl, Command::Preferences},
        {Qt::Key_N, ctrl | shift, std::nullopt},
        {Qt::Key_Z, ctrl, std::nullopt},
        {Qt::Key_C, ctrl, std::nullopt},
        {Qt::Key_V, ctrl, std::nullopt},
        {Qt::Key_X, ctrl, std::nullopt},
    };
    for (const auto &[key, modifiers, command] : keys) {
        SCOPED_TRACE(
            QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString().toStdString());
        EXPECT_EQ(windowKeyCommand(key, modifiers, false), command);
    }
    EXPECT_EQ(windowKeyCommand(Qt::Key_F5, none, true), Command::Continue);
    EXPECT_EQ(windowKeyCommand(Qt::Key_F5, shift, true), Command::DebugProgram);
}

TEST(WindowKeys, ShownGesturesUseThePrimaryModifier) {
    EXPECT_EQ(MainWindow::CreateShortcutGesture(Qt::Key_S, ctrl | shift),
              QKeySequence(u"Ctrl+Shift+S"_s));
    EXPECT_EQ(MainWindow::CreateShortcutGesture(Qt::Key_Comma, ctrl).toString(), u"Ctrl+,"_s);
    EXPECT_EQ(MainWindow::CreateShortcutGesture(Qt::Key_F5, shift), QKeySequence(u"Shift+F5"_s));
}

using WindowKeyDelivery = MainWindowTest;

TEST_F(WindowKeyDelivery, TheWindowTakesItsKeysBeforeTheFocusedControl) {
    auto *prompt = control<QPlainTextEdit>("AssistantPromptTextBox");
    prompt->setFocus();
    QTest::keyClick(prompt, Qt::Key_A);
    QTest::keyClick(prompt, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(prompt, Qt::Key_F5);
    QTest::keyClick(prompt, Qt::Key_B);
    EXPECT_EQ(prompt->toPlainText(), u"ab"_s);

    // Primary+comma opens Preferences, from a control or at window level alike.
    QTest::keyClick(prompt, Qt::Key_Comma, Qt::ControlModifier);
    auto *dialog = openedDialog<PreferencesWindow>();
    ASSERT_NE(dialog, nullptr);
    // Keys in the dialog are the dialog's.
    QTest::keyClick(dialog, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(window().findChildren<PreferencesWindow *>().size(), 1);
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return window().findChildren<PreferencesWindow *>().isEmpty(); }));

    QTest::keyClick(window().windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_NE(openedDialog<PreferencesWindow>(), nullptr);
    window().findChild<PreferencesWindow *>()->reject();
    EXPECT_EQ(prompt->toPlainText(), u"ab"_s);
}

} // namespace
} // namespace Morvane
