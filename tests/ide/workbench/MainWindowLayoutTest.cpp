/*
 * Checks a freshly shown main window against tables written out by hand. Widgets and menu actions
 * are looked up by object name, and two small helpers reduce a widget to one text and one icon
 * kind, so that very different controls fit the same kind of row. The menu test walks the menu bar
 * in order instead, and the last test compares sizes, titles and side tabs directly. The tests
 * feed in no user input, so the expected values are start values, and renaming an object, a style
 * class or an icon kind in the window means changing its row here.
 */
#include "MainWindowTestSupport.h"

#include "app/MaterialIconWidget.h"
#include "workbench/ElidingTextBlock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::MainWindowTest;
using Testing::menuHeader;
using Testing::shownGesture;

using MainWindowLayout = MainWindowTest;

// One row of the control table, filled by position. A row may stop early: the fields left out then
// assert their defaults, so a short row still claims that the control has no text, tool tip, icon
// or class, is enabled and is not hidden.
struct NamedControl {
    const char *name;
    // Passed to QObject::inherits, so a subclass matches too, and a class in a namespace needs its
    // qualified name, as in Morvane::ElidingTextBlock.
    const char *type;
    QString text = {};
    QString toolTip = {};
    QString icon = {};
    // Compared as one exact string, so the order of the class names and the single spaces between
    // them count.
    QString classes = {};
    bool enabled = true;
    bool hidden = false;
};

// Tries the widget kinds in turn and gives an empty string for the rest, such as lists, splitters
// and plain panels. An empty result equals the default text of a row, so those rows need no
// special case.
QString textOf(QObject *control) {
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *hint = qobject_cast<ElidingTextBlock *>(control))
        return hint->text();
    // An edit box answers with its placeholder, not its content. That is why the row for
    // OutputTextBox expects no text although the pane already holds lines at start.
    if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        return box->placeholderText();
    return QString();
}

// The kind of the icon a button shows as its content.
QString contentIcon(QObject *control) {
    // Widgets that are not buttons report no icon even if one sits directly inside them, so the
    // rows for panels and labels can leave the icon out.
    if (!qobject_cast<QAbstractButton *>(control))
        return QString();
    // Direct children only: an icon nested deeper belongs to some inner widget and must not be
    // taken for the button's own.
    const auto icons = control->findChildren<MaterialIconWidget *>(Qt::FindDirectChildrenOnly);
    return icons.isEmpty() ? QString() : icons.first()->iconKind();
}

TEST_F(MainWindowLayout, EveryNamedControlIsThereWithItsKindTextAndStartState) {
    // The trailing space lets a row append its own classes: the Continue button ends up with
    // "toolbar-button bar-segment icon-only first".
    const QString segment = u"toolbar-button bar-segment "_s;
    const NamedControl controls[] = {
        {"MainMenuBar", "QMenuBar"},
        {"EditorTabControl", "QTabWidget", {}, {}, {}, u"shell-tabs"_s},
        {"EditorPaneGrid", "QSplitter"},
        {"MessagesGridSplitter", "QSplitterHandle"},
        {"HelpDockBorder", "QFrame", {}, {}, {}, u"shell-panel"_s, true, true},
        {"HelpDockSplitter", "QSplitterHandle", {}, {}, {}, {}, true, true},
        {"HelpDockTitleTextBlock", "QLabel", u"Help"_s},
        {"HelpDockContentHost", "QWidget"},
        {"OutputTextBox", "QPlainTextEdit", {}, {}, {}, u"output-pane"_s},
        {"FuncsListBox", "QListWidget", {}, {}, {}, u"funcs-list"_s},
        {"VarsListBox", "QListWidget", {}, {}, {}, u"funcs-list"_s},
        {"TypesListBox", "QListWidget", {}, {}, {}, u"funcs-list"_s},
        {"LabelsListBox", "QListWidget", {}, {}, {}, u"funcs-list"_s},
        {"StatusTextBlock", "QLabel", u"Welcome page opened."_s},
        {"ParameterHintTextBlock", "Morvane::ElidingTextBlock"},
        {"DocumentStateTextBlock", "QLabel", u"Welcome"_s},
        {"CaretPositionTextBlock", "QLabel"},
        {"InsertModeTextBlock", "QLabel", u"INS"_s},
        {"MessagesToggleButton",
         "QPushButton",
         u"\u25be"_s,
         u"Collapse messages"_s,
         {},
         u"panel-toggle-button"_s},
        {"CheckSyntaxButton",
         "QPushButton",
         {},
         u"Check syntax"_s,
         u"CheckCircleOutline"_s,
         segment + u"icon-only first check-button"_s,
         false},
        {"RunProgramButton",
         "QPushButton",
         {},
         u"Run (F5)"_s,
         u"PlayCircleOutline"_s,
         segment + u"icon-only middle run-button"_s,
         false},
        {"DebugProgramButton",
         "QPushButton",
         {},
         u"Debug (Shift+F5)"_s,
         u"BugOutline"_s,
         segment + u"last run-button"_s,
         false},
        {"StopProgramButton",
         "QPushButton",
         {},
         u"Stop (Shift+Esc)"_s,
         u"StopCircleOutline"_s,
         segment + u"last run-stop-segment"_s,
         false,
         true},
        {"ContinueButton",
         "QPushButton",
         {},
         u"Continue"_s,
         u"PlayCircleOutline"_s,
         segment + u"icon-only first"_s,
         false},
        {"StepIntoButton",
         "QPushButton",
         {},
         u"Step Into"_s,
         u"DebugStepInto"_s,
         segment + u"icon-only middle"_s,
         false},
        {"StepOverButton",
         "QPushButton",
         {},
         u"Step Over"_s,
         u"DebugStepOver"_s,
         segment + u"icon-only middle"_s,
         false},
        {"StepOutButton",
         "QPushButton",
         {},
         u"Step Out"_s,
         u"DebugStepOut"_s,
         segment + u"icon-only last"_s,
         false},
        {"HelpDockReturnToTabButton",
         "QPushButton",
         {},
         u"Move help viewer back to tab"_s,
         u"Tab"_s,
         u"panel-toggle-button"_s},
        {"HelpDockDetachButton",
         "QPushButton",
         {},
         u"Detach help viewer"_s,
         u"OpenInNew"_s,
         u"panel-toggle-button"_s},
        {"HelpDockCloseButton",
         "QPushButton",
         u"\u00d7"_s,
         u"Close docked help viewer"_s,
         {},
         u"panel-toggle-button"_s},
        {"AssistantTranscriptScrollViewer", "QScrollArea"},
        {"AssistantTranscriptPanel", "QWidget"},
        {"AssistantPromptTextBox", "QPlainTextEdit",
         u"Ask assistant or use /read, /search, /replace, /run"_s},
        {"AssistantAuthorizationInfoLabel", "QLabel"},
        {"AssistantAuthCodeLabel", "QLabel"},
        {"AssistantUnauthorizedPanel", "QWidget"},
        {"AssistantAuthorizedPanel", "QWidget", {}, {}, {}, {}, true, true},
        {"AssistantSignInButton", "QPushButton", u"Authorize"_s},
        {"AssistantSendButton", "QPushButton", {}, u"Send"_s, u"Send"_s},
        {"AssistantStopButton", "QPushButton", {}, u"Stop request"_s, u"Stop"_s, {}, true, true},
        {"AssistantModelMenuButton", "QPushButton", {}, u"Assistant options"_s, u"TuneVariant"_s},
        // Signed out at start: the assistant turns Sign out off.
        {"AssistantSignOutButton", "QPushButton", {}, u"Sign out"_s, u"Logout"_s, {}, false},
        {"AssistantClearButton", "QPushButton", {}, u"Clear conversation"_s, u"Broom"_s, {}, false},
        {"AssistantUndoButton",
         "QPushButton",
         {},
         u"Undo last agent changes"_s,
         u"Undo"_s,
         {},
         false},
        {"AssistantAcceptButton",
         "QPushButton",
         {},
         u"Accept agent changes"_s,
         u"Check"_s,
         {},
         false},
    };
    for (const NamedControl &expected : controls) {
        // Adds the object name to each failure below, which would otherwise show only two
        // differing values and not the row they came from.
        SCOPED_TRACE(expected.name);
        auto *found = window().findChild<QWidget *>(QLatin1String(expected.name));
        // Ends the whole test rather than the row, because the checks after it use the pointer.
        // The rows behind a missing control are then not looked at.
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->inherits(expected.type)) << found->metaObject()->className();
        EXPECT_EQ(textOf(found), expected.text);
        EXPECT_EQ(found->toolTip(), expected.toolTip);
        EXPECT_EQ(contentIcon(found), expected.icon);
        // A property that was never set reads as an empty string, so a row without classes passes
        // both for an unset property and for an empty one.
        EXPECT_EQ(found->property("class").toString(), expected.classes);
        // Qt counts a widget as disabled when one of its ancestors is, so a false here can come
        // from the parent as well as from the control.
        EXPECT_EQ(found->isEnabled(), expected.enabled);
        // isHidden tells whether the widget itself was hidden, not whether it can be seen. A child
        // of a hidden panel still reads false, so only a widget that is itself hidden gets true in
        // its row.
        EXPECT_EQ(found->isHidden(), expected.hidden);
    }

    // Unlike the control rows, these have no defaults of their own: a row names its enabled state
    // outright, and an item without a gesture passes an empty one.
    struct NamedMenuItem {
        const char *name;
        QString header;
        // The gesture as the menu writes it, which can differ from the tool tip of the matching
        // button: the menu shows Shift+Escape where the Stop button's tip says Shift+Esc.
        QString gesture;
        QString icon;
        bool enabled;
    };
    const NamedMenuItem items[] = {
        {"NewFileMenuItem", u"&New"_s, u"Ctrl+N"_s, u"FileDocumentOutline"_s, true},
        {"OpenFileMenuItem", u"&Open..."_s, u"Ctrl+O"_s, u"FolderOpenOutline"_s, true},
        {"SaveFileMenuItem", u"&Save"_s, u"Ctrl+S"_s, u"ContentSaveOutline"_s, true},
        {"SaveFileAsMenuItem", u"Save &As..."_s, u"Ctrl+Shift+S"_s, u"ContentSaveEditOutline"_s,
         true},
        {"UndoMenuItem", u"&Undo"_s, u"Ctrl+Z"_s, u"Undo"_s, true},
        {"CutMenuItem", u"Cu&t"_s, u"Ctrl+X"_s, u"ContentCut"_s, true},
        {"CopyMenuItem", u"&Copy"_s, u"Ctrl+C"_s, u"ContentCopy"_s, true},
        {"PasteMenuItem", u"&Paste"_s, u"Ctrl+V"_s, u"ContentPaste"_s, true},
        {"FormatCodeMenuItem", u"&Format Code"_s, u"Ctrl+Shift+F"_s, u"FormatIndentIncrease"_s,
         true},
        {"PreferencesMenuItem", u"&Preferences..."_s, u"Ctrl+,"_s, u"CogOutline"_s, true},
        {"CheckSyntaxMenuItem", u"&Check Syntax"_s, {}, u"CheckCircleOutline"_s, false},
        {"RunProgramMenuItem", u"&Run"_s, u"F5"_s, u"PlayCircleOutline"_s, false},
        {"DebugProgramMenuItem", u"&Debug"_s, u"Shift+F5"_s, u"BugOutline"_s, false},
        {"ContinueMenuItem", u"&Continue"_s, u"F5"_s, u"PlayCircleOutline"_s, false},
        {"StepIntoMenuItem", u"Step &Into"_s, u"F11"_s, u"DebugStepInto"_s, false},
        {"StepOverMenuItem", u"Step &Over"_s, u"F10"_s, u"DebugStepOver"_s, false},
        {"StepOutMenuItem", u"Step O&ut"_s, u"Shift+F11"_s, u"DebugStepOut"_s, false},
        {"StopProgramMenuItem", u"&Stop"_s, u"Shift+Escape"_s, u"StopCircleOutline"_s, false},
    };
    for (const NamedMenuItem &expected : items) {
        SCOPED_TRACE(expected.name);
        // The search goes through all descendants of the window, so it does not matter which menu
        // owns the action. The order within the menus is left to the next test.
        auto *item = window().findChild<QAction *>(QLatin1String(expected.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(menuHeader(*item), expected.header);
        EXPECT_EQ(shownGesture(*item), expected.gesture);
        EXPECT_EQ(item->property("iconKind").toString(), expected.icon);
        // The icon is drawn for every kind the IDE compiles in.
        EXPECT_EQ(item->icon().isNull(), !materialIconKindFromName(expected.icon));
        EXPECT_EQ(item->isEnabled(), expected.enabled);
    }
    // Guards the tables themselves: 45 controls and 18 menu items make 63. Dropping a row by
    // accident fails here, and adding one means raising the number.
    EXPECT_EQ(std::size(controls) + std::size(items), 63u);
}

TEST_F(MainWindowLayout, TheMenusHoldTheirItemsInOrderAndNoneBindsAKey) {
    // Each menu with its headers from top to bottom, where "-" stands for a separator. The
    // ampersands mark the mnemonic letters and are part of the comparison.
    const std::pair<QString, QStringList> menus[] = {
        {u"&File"_s,
         {u"&New"_s, u"&Open..."_s, u"-"_s, u"&Save"_s, u"Save &As..."_s, u"-"_s, u"E&xit"_s}},
        {u"&Edit"_s,
         {u"&Undo"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s, u"-"_s, u"&Format Code"_s, u"-"_s,
          u"&Preferences..."_s}},
        {u"&Program"_s,
         {u"&Check Syntax"_s, u"&Run"_s, u"&Debug"_s, u"-"_s, u"&Continue"_s, u"Step &Into"_s,
          u"Step &Over"_s, u"Step O&ut"_s, u"-"_s, u"&Stop"_s}},
        {u"&Theme"_s,
         {u"&Classic"_s, u"&Latte"_s, u"&Frapp\u00e9"_s, u"&Macchiato"_s, u"&Mocha"_s}},
        {u"&Help"_s, {u"&Welcome"_s, u"-"_s, u"About Morvane IDE"_s}},
    };
    const QList<QAction *> topLevel = control<QMenuBar>("MainMenuBar")->actions();
    // Must stop the test on a mismatch, since the loop uses the same index for the table and would
    // read past its end if the window had more menus.
    ASSERT_EQ(topLevel.size(), qsizetype(std::size(menus)));
    for (qsizetype index = 0; index < topLevel.size(); ++index) {
        const auto &[title, headers] = menus[index];
        QMenu *menu = topLevel[index]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), title);
        QStringList shown;
        for (const QAction *item : menu->actions()) {
            // Separators go into the list like items, so a separator that moves by one place makes
            // the comparison after the loop fail.
            shown.append(item->isSeparator() ? u"-"_s : menuHeader(*item));
            // A separator carries no icon kind and no gesture, so the per-item checks below would
            // fail on it.
            if (item->isSeparator())
                continue;
            EXPECT_FALSE(item->property("iconKind").toString().isEmpty());
            // Exit, the Theme items and the Help items show no gesture.
            const bool exit = menuHeader(*item) == u"E&xit"_s;
            if (exit || title == u"&Theme"_s || title == u"&Help"_s) {
                EXPECT_EQ(shownGesture(*item), QString()) << menuHeader(*item).toStdString();
            }
        }
        EXPECT_EQ(shown, headers);
    }
    // Covers the actions anywhere under the window, not just those in the menus. The gestures are
    // only text after a tab character. Run and Continue both show F5, and as real shortcuts on
    // enabled actions these would be ambiguous to Qt.
    for (const QAction *item : window().findChildren<QAction *>())
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
}

TEST_F(MainWindowLayout, TheWindowAndItsSidePanelStartAsLaidOut) {
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - Welcome"_s);
    EXPECT_EQ(window().size(), QSize(1400, 900));
    EXPECT_EQ(window().minimumSize(), QSize(1080, 720));
    // The sizes the icon offers without scaling; both a small and a large image have to be there,
    // and further sizes are allowed.
    const QList<QSize> iconSizes = window().windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    EXPECT_TRUE(iconSizes.contains(QSize(256, 256)));
    // The welcome page alone.
    EXPECT_EQ(control<QTabWidget>("EditorTabControl")->count(), 1);

    auto *sideTabs = control<QTabWidget>("sidePanelTabs");
    // Comes before the loop because the table has exactly five rows and is indexed by tab number.
    ASSERT_EQ(sideTabs->count(), 5);
    const std::pair<QString, QString> tabs[] = {{u"Funcs"_s, u"FunctionVariant"_s},
                                                {u"Vars"_s, u"Variable"_s},
                                                {u"Types"_s, u"Variable"_s},
                                                {u"Labels"_s, u"LabelOutline"_s},
                                                {u"AI"_s, u"RobotOutline"_s}};
    for (int index = 0; index < sideTabs->count(); ++index) {
        EXPECT_EQ(sideTabs->tabText(index), tabs[index].first);
        // The icon is a widget placed at the left of the tab, not the tab's own QIcon, so tabIcon
        // would not find it. The cast gives null when the slot is empty or holds something else.
        auto *icon = qobject_cast<MaterialIconWidget *>(
            sideTabs->tabBar()->tabButton(index, QTabBar::LeftSide));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->iconKind(), tabs[index].second);
    }
    EXPECT_EQ(sideTabs->tabBar()->property("class").toString(), u"small-tab"_s);
    // Looks for the panel inside the last tab and compares it with the one found from the window.
    // Equal pointers prove that the panel sits in the AI tab; placed elsewhere, the inner search
    // would give null.
    EXPECT_EQ(sideTabs->widget(sideTabs->count() - 1)
                  ->findChild<QWidget *>(u"AssistantUnauthorizedPanel"_s),
              control<QWidget>("AssistantUnauthorizedPanel"));
    // Entry 1 is the messages pane below the editors. With value(), a splitter with too few panes
    // gives 0 and a failed check instead of an index out of range.
    EXPECT_EQ(control<QSplitter>("EditorPaneGrid")->sizes().value(1), 180);
    EXPECT_EQ(control<QWidget>("sidePanelBorder")->width(), 380);
    EXPECT_TRUE(control<QPlainTextEdit>("OutputTextBox")->isReadOnly());
}

} // namespace
} // namespace Morvane
