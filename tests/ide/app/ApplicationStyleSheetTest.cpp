/*
 * Checks the application's style sheet by the pixels, fonts and icon colours that widgets end up
 * with, and by the text of the sheet itself. The tests build real widgets, give them style
 * classes, bring them into a state such as hovered or disabled, and compare the result with
 * colours written out or taken from the current theme. The theme and the sheet belong to the
 * application object, so a change of flavour reaches widgets that already exist, and several tests
 * depend on that.
 */
#include "ThemeTestSupport.h"

#include "app/ApplicationStyleSheet.h"
#include "app/MaterialIconWidget.h"
#include "app/StyleClasses.h"

#include "editor/LineNumberMargin.h"
#include "editor/TextEditor.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::color;
using Testing::pixelAt;
using Testing::ThemeTest;

using StyleSheet = ThemeTest;

// A button in a window of its own, whose caption is one solid block, so its middle shows
// the text colour.
struct HostedButton {
    // The window must be declared before the button, whose initializer already uses it as the
    // parent. As parent it also deletes the button, unless a test moves the button elsewhere.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *button = new QPushButton(u"\u2588"_s, window.get());
};

// The fixed size makes the sample points predictable: in an 80 by 40 button, (40, 20) is the
// middle and lies in the caption, while (4, 4) lies in the background near the corner.
std::unique_ptr<HostedButton> blockButton(const QStringList &classes) {
    auto hosted = std::make_unique<HostedButton>();
    hosted->window->resize(200, 100);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(24);
    hosted->button->setFont(font);
    setStyleClasses(hosted->button, classes);
    hosted->button->setGeometry(10, 10, 80, 40);
    return hosted;
}

enum class ButtonState { Normal, Hovered, Pressed, Disabled };

// The pointer rests on the button only while it is hovered.
void enter(HostedButton &hosted, ButtonState state) {
    // Shown only on the first call, so one button can go through several states. The wait matters
    // because a window that isn't exposed yet may miss the pointer's move.
    if (!hosted.window->isVisible()) {
        hosted.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hosted.window.get()));
    }
    QPushButton &button = *hosted.button;
    button.setEnabled(state != ButtonState::Disabled);
    // These are window coordinates. The button covers 10 to 90 across and 10 to 50 down, so (50,
    // 30) is its middle and (150, 80) is beside it, still within the window.
    QTest::mouseMove(hosted.window.get(),
                     state == ButtonState::Hovered ? QPoint(50, 30) : QPoint(150, 80));
    ASSERT_EQ(button.underMouse(), state == ButtonState::Hovered);
    // Sets the pressed look directly, without a mouse press, so no click is sent and the pointer
    // can stay outside.
    button.setDown(state == ButtonState::Pressed);
}

TEST_F(StyleSheet, TheRunStopSegmentKeepsItsColoursInEveryStateYetDimsWhenDisabled) {
    const auto hosted = blockButton({u"toolbar-button"_s, u"bar-segment"_s, u"run-stop-segment"_s});
    QPushButton *button = hosted->button;
    // The same button takes each state in turn, so every step also shows that the state before it
    // left nothing behind.
    for (const ButtonState state :
         {ButtonState::Normal, ButtonState::Hovered, ButtonState::Pressed, ButtonState::Disabled}) {
        SCOPED_TRACE(int(state));
        enter(*hosted, state);
        QGraphicsEffect *dimming = button->graphicsEffect();
        EXPECT_EQ(dimming != nullptr, state == ButtonState::Disabled);
        // The effect is switched off while the pixels are read; otherwise the disabled button
        // would give the faded colours instead of those the sheet sets.
        if (dimming)
            dimming->setEnabled(false);
        // The three points are the background near the corner, the left border and the caption.
        EXPECT_EQ(pixelAt(*button, {4, 4}), color("#8f001d"));
        EXPECT_EQ(pixelAt(*button, {0, 20}), color("#8f001d"));
        EXPECT_EQ(pixelAt(*button, {40, 20}), color("#ffffff"));
        if (dimming)
            dimming->setEnabled(true);
    }
}

TEST_F(StyleSheet, ADisabledSegmentIsDrawnAtReducedOpacity) {
    // Opacity shows only against something behind the button, so the parent is painted black. Each
    // channel is then simply the button's value times the opacity.
    QWidget bar;
    bar.setFixedSize(100, 60);
    bar.setAutoFillBackground(true);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, Qt::black);
    bar.setPalette(palette);
    const auto hosted = blockButton({u"toolbar-button"_s, u"bar-segment"_s, u"run-stop-segment"_s});
    QPushButton *button = hosted->button;
    // The button now belongs to bar, which deletes it; the window it came from no longer does.
    button->setParent(&bar);
    button->move(10, 10);
    button->setEnabled(false);
    // The point (14, 14) in bar is (4, 4) in the button, so it shows background, not caption.
    const QColor dimmed = pixelAt(bar, {14, 14});
    // At an opacity of 0.45, red 0x8f (143) becomes 64 and blue 0x1d (29) becomes 13. The
    // tolerance of 3 allows for rounding when the layers are blended.
    EXPECT_TRUE(
        Testing::nearlyEqual(dimmed, QColor(qRound(0x8f * 0.45), 0, qRound(0x1d * 0.45)), 3))
        << dimmed.name().toStdString();
}

TEST_F(StyleSheet, OtherToolbarButtonsTakeTheHoverAndPressedColours) {
    const auto hosted = blockButton({u"toolbar-button"_s, u"run-button"_s});
    QPushButton *button = hosted->button;
    // Read before the button enters any state, so this is its colour at rest.
    EXPECT_EQ(pixelAt(*button, {40, 20}), brush(u"RunAccentBrush"_s));
    enter(*hosted, ButtonState::Hovered);
    EXPECT_EQ(pixelAt(*button, {4, 4}), brush(u"TabHoverBackgroundBrush"_s));
    // Pressing moves the pointer off the button, so the colour comes from the pressed state alone
    // and not from hover.
    enter(*hosted, ButtonState::Pressed);
    EXPECT_EQ(pixelAt(*button, {4, 4}), brush(u"TabActiveBackgroundBrush"_s));
    EXPECT_EQ(button->graphicsEffect(), nullptr);
}

// The editor and the Messages pane keep their background under the pointer and with focus.
template <typename Editor>
void expectSteadyBackground(const QStringList &classes, const QColor &background) {
    QMainWindow window;
    auto *editor = new Editor;
    setStyleClasses(editor, classes);
    window.setCentralWidget(editor);
    window.resize(300, 200);
    window.show();
    // The editor holds no text, so its middle shows plain background, while (0, 0) shows the outer
    // edge, where a border for hover or focus would appear.
    const QPoint inside(editor->width() / 2, editor->height() / 2);
    EXPECT_EQ(pixelAt(*editor, inside), background);
    EXPECT_EQ(pixelAt(*editor, {0, 0}), background);

    // Marks the widgets as hovered without moving the pointer. The viewport needs the mark as
    // well, because it is a widget of its own that covers the inside of the editor.
    editor->setAttribute(Qt::WA_UnderMouse, true);
    editor->viewport()->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(pixelAt(*editor, inside), background);
    EXPECT_EQ(pixelAt(*editor, {0, 0}), background);

    // A widget gets the keyboard focus only in the active window, so the window is activated
    // first. The assertion keeps the last two checks from passing without focus.
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(pixelAt(*editor, inside), background);
    EXPECT_EQ(pixelAt(*editor, {0, 0}), background);
}

TEST_F(StyleSheet, TheCodeEditorKeepsItsBackgroundOnHoverAndFocus) {
    // Two flavours are tried, so a background that is fixed in the sheet instead of taken from the
    // theme would fail one of them.
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Latte, false);
    expectSteadyBackground<TextEditor>({u"code-editor"_s}, color("#eff1f5"));
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Classic, false);
    expectSteadyBackground<TextEditor>({u"code-editor"_s}, color("#2a4468"));
}

TEST_F(StyleSheet, TheMessagesPaneKeepsItsBackgroundOnHoverAndFocus) {
    // No flavour is applied here, so the colour is that of the theme in force when the test
    // starts.
    expectSteadyBackground<QPlainTextEdit>({u"output-pane"_s}, color("#355377"));
}

TEST_F(StyleSheet, TheCodeEditorsLineNumbersTakeTheirThemeColour) {
    TextEditor editor;
    setStyleClasses(&editor, {u"code-editor"_s});
    // Qt applies a style sheet when a widget is polished, normally as it is first shown. These
    // widgets are never shown, so the polish is asked for.
    editor.ensurePolished();
    editor.lineNumberMargin()->ensurePolished();
    EXPECT_EQ(editor.lineNumberMargin()->foreground(), color("#fffffe"));
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, false);
    // Nothing is polished by hand after the change of flavour: the margin must pick up its new
    // colour by itself.
    EXPECT_EQ(editor.lineNumberMargin()->foreground(), color("#cdd6f4"));
}

// The editors' font comes from the preferences, so the sheet gives them none: a sheet font
// would replace the editor's own at every change of flavour.
TEST_F(StyleSheet, ACodeEditorKeepsTheFontItWasGivenAcrossFlavours) {
    QMainWindow window;
    auto *editor = new TextEditor;
    window.setCentralWidget(editor);
    setStyleClasses(editor, {u"code-editor"_s});
    // Polishing comes before setFont, so the first application of the sheet is over and the change
    // of flavour is what puts the font to the test.
    editor->ensurePolished();
    QFont font(u"DejaVu Sans Mono"_s);
    font.setPixelSize(20);
    editor->setFont(font);
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, false);
    EXPECT_EQ(editor->font().pixelSize(), 20);
    EXPECT_EQ(editor->font().family(), u"DejaVu Sans Mono"_s);
}

TEST_F(StyleSheet, WindowsGiveTheirFontToTheirControlsAndListsTheirOwnSize) {
    QMainWindow window;
    auto *label = new QLabel(u"text"_s);
    window.setCentralWidget(label);
    auto *list = new QListWidget(&window);
    setStyleClasses(list, {u"funcs-list"_s});
    // The window is polished before its children, since the label has no font rule of its own to
    // show and should take the window's 12 pixels. The list's class overrides that with 11.
    window.ensurePolished();
    label->ensurePolished();
    list->ensurePolished();
    EXPECT_EQ(window.font().pixelSize(), 12);
    // families() gives the names that were asked for, not the font found for them, so the check
    // holds on a machine without Tahoma.
    EXPECT_EQ(window.font().families().value(0), u"Tahoma"_s);
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(list->font().pixelSize(), 11);
    QPlainTextEdit pane;
    setStyleClasses(&pane, {u"output-pane"_s});
    pane.ensurePolished();
    EXPECT_EQ(pane.font().pixelSize(), 13);
    EXPECT_EQ(pane.font().families().value(0), u"Cascadia Mono"_s);
    EXPECT_EQ(pixelAt(window, {5, 5}), color("#355377"));
}

TEST_F(StyleSheet, AToolbarIconFollowsItsButton) {
    const auto hosted = blockButton({u"toolbar-button"_s, u"run-button"_s});
    QPushButton *button = hosted->button;
    // With the caption gone, the pixel in the middle can only come from the icon.
    button->setText(QString());
    auto *icon = new MaterialIconWidget(MaterialIconKind::Play, button);
    setStyleClasses(icon, {u"toolbar-icon"_s});
    // An 18 by 18 icon at (31, 11) has its centre at (40, 20), the middle of the button.
    icon->setGeometry(31, 11, 18, 18);
    EXPECT_EQ(icon->foregroundColor(), brush(u"RunAccentBrush"_s));
    EXPECT_EQ(pixelAt(*button, {40, 20}), brush(u"RunAccentBrush"_s));

    // Only the button's classes change. The icon keeps its own and must still turn white, so its
    // colour has to follow from its parent.
    setStyleClasses(
        button, {u"toolbar-button"_s, u"run-button"_s, u"bar-segment"_s, u"run-stop-segment"_s});
    EXPECT_EQ(icon->foregroundColor(), color("#ffffff"));
    EXPECT_EQ(pixelAt(*button, {40, 20}), color("#ffffff"));

    // Changes the flavour and then the classes, so the icon has to follow both to show the stop
    // colour of the new theme.
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, false);
    setStyleClasses(button, {u"toolbar-button"_s, u"stop-button"_s});
    EXPECT_EQ(pixelAt(*button, {40, 20}), color("#f38ba8"));
}

TEST_F(StyleSheet, MenuAndPanelIconsTakeTheWindowsTextColour) {
    for (const QString &iconClass : {u"menu-icon"_s, u"panel-icon"_s}) {
        // The icon has no parent, so its colour and its minimum size can't come from a surrounding
        // window.
        MaterialIconWidget icon(MaterialIconKind::Play);
        setStyleClasses(&icon, {iconClass});
        icon.ensurePolished();
        EXPECT_EQ(icon.foregroundColor(), color("#dbe9ff"));
        EXPECT_EQ(icon.minimumSize(), QSize(16, 16));
        EXPECT_EQ(pixelAt(icon, {8, 8}), color("#dbe9ff"));
    }
}

// Qt's message handler is a plain function without a context argument, so the messages it gathers
// need a place outside the test.
QStringList warnings;

void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

TEST_F(StyleSheet, EveryColourIsFilledInAndQtReadsTheSheetWithoutComplaint) {
    const QString sheet = applicationStyleSheet(app().brushes());
    // A brace followed directly by a letter would be a placeholder left unfilled. The braces of
    // finished rules have a space after them, as in the rule below, and don't match.
    EXPECT_FALSE(sheet.contains(QRegularExpression(u"\\{[A-Za-z]"_s)));
    EXPECT_TRUE(
        sheet.contains(u"QPushButton[class~=\"toolbar-button\"][class~=\"bar-segment\"]:pressed, "
                       "QToolButton[class~=\"toolbar-button\"][class~=\"bar-segment\"]:pressed { "
                       "background: #6c86a6; border-color: #6c86a6; }"_s));
    EXPECT_TRUE(sheet.contains(u"[light=\"true\"]:enabled:hover"_s));

    warnings.clear();
    // The handler is in place before the sheet is set, because Qt may complain while it reads the
    // sheet or only later, when a widget is polished with it.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    app().setStyleSheet(sheet);
    QMainWindow window;
    auto *button = new QPushButton(&window);
    setStyleClasses(button, {u"toolbar-button"_s});
    window.ensurePolished();
    button->ensurePolished();
    // The earlier handler returns before the check, so later messages reach their usual place
    // again and don't end up in the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace Morvane
