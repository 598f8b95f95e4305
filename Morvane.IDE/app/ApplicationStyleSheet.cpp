/*
 * Turns a table of rules, written with control types and colour keys, into the text of one Qt
 * style sheet. applicationStyleSheet first writes two property rules for each colour of the
 * registry and then goes through the table in order: qtSelector rewrites a rule's selector for
 * Qt's widget classes, and filledDeclarations puts the current colours in place of the keys. The
 * result holds plain colour values and no link to the registry, so it has to be built and set
 * again after a colour changes.
 */
#include "ApplicationStyleSheet.h"

#include "ThemeBrushRegistry.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace Morvane {

namespace {

// One rule: a selector and its declarations. A selector starts with a control type, which
// stands for the widget classes that take its role; ".name" is the style class name, and
// ":light" the window or button state of that name. In declarations "{Key}" is the theme
// colour of that key.
struct StyleRule {
    // The type is the run of letters at the start. In the rest only ".name" and ":light" are
    // rewritten, so Qt's own states and parts, such as ":hover" and "::tab", are spelled here as
    // Qt spells them.
    const char *selector;
    // Braces are reserved for colour keys, and each opening brace needs its closing one, since
    // filledDeclarations relies on the pair. The braces around the whole block are added later and
    // do not belong here.
    const char *declarations;
};

// Works as a cascade: the more specific selector wins, and between equals the later rule does, so
// moving a rule can change the look. For example, "Button.toolbar-button" makes the background
// transparent, and "Button.toolbar-button.bar-segment", with one class more, gives it the control
// background again but keeps the padding of the first. A colour in braces follows the theme; one
// written out, such as #8f001d, stays the same in every flavour and has to be edited in each rule
// that repeats it.
const StyleRule styleRules[] = {
    {"Window", "background: {WindowBackgroundBrush}; color: {WindowForegroundBrush}; "
               "font-family: Tahoma, \"Segoe UI\", Arial; font-size: 12px;"},
    {"Menu", "background: {ButtonFaceBrush}; color: {WindowForegroundBrush};"},
    {"Button", "background: {ControlBackgroundBrush}; color: {ControlForegroundBrush};"},
    {"MaterialIcon", "color: {WindowForegroundBrush};"},
    {"MaterialIcon.menu-icon", "min-width: 16px; max-width: 16px; min-height: 16px; "
                               "max-height: 16px; color: {WindowForegroundBrush};"},
    {"MaterialIcon.toolbar-icon",
     "min-width: 18px; max-width: 18px; min-height: 18px; max-height: 18px;"},
    {"MaterialIcon.panel-icon", "min-width: 16px; max-width: 16px; min-height: 16px; "
                                "max-height: 16px; color: {WindowForegroundBrush};"},
    {"ListBox", "background: {WindowBackgroundBrush}; color: {WindowForegroundBrush};"},
    {"Border.shell-panel", "background: {ButtonFaceBrush}; border-style: solid; "
                           "border-color: {ButtonShadowBrush}; border-width: 1px; margin: 0px;"},

    {"TextEditor.code-editor", "background: {EditorBackgroundBrush}; border-style: solid; "
                               "border-color: transparent; border-width: 0px; outline: none; "
                               "padding: 4px; color: {EditorForegroundBrush};"},
    {"TextEditor.code-editor Morvane--LineNumberMargin",
     "qproperty-foreground: {LineNumberForegroundBrush};"},
    {"TextEditor.code-editor:hover", "background: {EditorBackgroundBrush};"},
    {"TextEditor.code-editor:focus", "background: {EditorBackgroundBrush};"},
    {"TextEditor.code-editor", "background: {EditorBackgroundBrush}; border-color: transparent; "
                               "border-width: 0px;"},
    {"TextEditor.code-editor QWidget#qt_scrollarea_viewport",
     "background: {EditorBackgroundBrush};"},
    {"TextEditor.code-editor:hover QWidget#qt_scrollarea_viewport",
     "background: {EditorBackgroundBrush};"},
    {"TextEditor.code-editor:focus QWidget#qt_scrollarea_viewport",
     "background: {EditorBackgroundBrush};"},
    {"TextEditor.code-editor:hover",
     "background: {EditorBackgroundBrush}; border-color: transparent;"},
    {"TextEditor.code-editor:focus",
     "background: {EditorBackgroundBrush}; border-color: transparent;"},

    {"TextBox.output-pane", "background: {OutputBackgroundBrush}; border-style: solid; "
                            "border-color: transparent; border-width: 0px; outline: none; "
                            "padding: 0px; color: {OutputForegroundBrush}; "
                            "font-family: \"Cascadia Mono\", Consolas, \"Courier New\"; "
                            "font-size: 13px;"},
    {"TextBox.output-pane:hover", "background: {OutputBackgroundBrush};"},
    {"TextBox.output-pane:focus", "background: {OutputBackgroundBrush};"},
    {"TextBox.output-pane", "background: {OutputBackgroundBrush}; border-color: transparent; "
                            "border-width: 0px;"},
    {"TextBox.output-pane QWidget#qt_scrollarea_viewport", "background: {OutputBackgroundBrush};"},
    {"TextBox.output-pane:hover QWidget#qt_scrollarea_viewport",
     "background: {OutputBackgroundBrush};"},
    {"TextBox.output-pane:focus QWidget#qt_scrollarea_viewport",
     "background: {OutputBackgroundBrush};"},
    {"TextBox.output-pane:hover",
     "background: {OutputBackgroundBrush}; border-color: transparent;"},
    {"TextBox.output-pane:focus",
     "background: {OutputBackgroundBrush}; border-color: transparent;"},

    {"ListBox.funcs-list", "font-size: 11px;"},
    {"ListBox.funcs-list::item", "padding: 2px 6px 2px 6px; margin: 1px 0px 1px 0px; "
                                 "min-height: 0px;"},
    {"CompletionList.completion-popup::item:selected",
     "background: {CompletionSelectedBackgroundBrush}; "
     "color: {CompletionSelectedForegroundBrush};"},
    {"CompletionList.completion-popup::item:selected:hover",
     "background: {CompletionSelectedBackgroundBrush}; "
     "color: {CompletionSelectedForegroundBrush};"},

    // A style sheet's widths leave out padding and border, which the rules' widths take in:
    // 72 is 52 within a padding of 10 on each side, 32 and 34 are 20 within 6 and a border.
    {"Button.toolbar-button",
     "min-width: 52px; margin: 0px 6px 0px 0px; padding: 4px 10px 4px 10px; "
     "background: transparent; border-style: solid; border-color: transparent; "
     "border-width: 0px; border-radius: 2px; outline: none; color: {ControlForegroundBrush}; "
     "text-align: center;"},
    {"Button.toolbar-button.icon-only",
     "min-width: 20px; max-width: 20px; padding: 4px 6px 4px 6px;"},
    {"Border.toolbar-segment-bar",
     "margin: 0px 6px 0px 0px; background: {ControlBackgroundBrush}; border-style: solid; "
     "border-color: {ButtonShadowBrush}; border-width: 1px; border-radius: 5px;"},
    {"Button.toolbar-button.bar-segment",
     "margin: 0px; border-radius: 0px; background: {ControlBackgroundBrush}; "
     "border-color: transparent; border-width: 1px;"},
    {"Button.toolbar-button.bar-segment.icon-only",
     "min-width: 20px; max-width: 20px; padding: 4px 6px 4px 6px;"},
    {"Button.toolbar-button.bar-segment.first",
     "border-top-left-radius: 4px; border-top-right-radius: 0px; "
     "border-bottom-right-radius: 0px; border-bottom-left-radius: 4px;"},
    {"Button.toolbar-button.bar-segment.last",
     "border-top-left-radius: 0px; border-top-right-radius: 4px; "
     "border-bottom-right-radius: 4px; border-bottom-left-radius: 0px;"},
    {"Border.toolbar-segment-divider",
     "min-width: 2px; max-width: 2px; background: {ButtonShadowBrush}; border-style: solid; "
     "border-color: {ButtonFaceBrush}; border-width: 0px 0px 0px 1px;"},
    {"Button.toolbar-button.check-button", "color: {CheckAccentBrush};"},
    {"Button.toolbar-button.run-button", "color: {RunAccentBrush};"},
    {"Button.toolbar-button.stop-button", "color: {StopAccentBrush};"},
    {"Button.toolbar-button.run-stop-segment",
     "background: #8f001d; color: #ffffff; border-color: #8f001d;"},

    {"Button.toolbar-button:enabled:hover",
     "background: {TabHoverBackgroundBrush}; border-color: transparent;"},
    {"Button.toolbar-button:enabled:pressed",
     "background: {TabActiveBackgroundBrush}; border-color: transparent;"},
    {"Button.toolbar-button.bar-segment:hover",
     "background: {TabHoverBackgroundBrush}; border-color: {ButtonShadowBrush};"},
    {"Button.toolbar-button.bar-segment:pressed",
     "background: {TabActiveBackgroundBrush}; border-color: {ButtonShadowBrush};"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:hover",
     "background: #8f001d; color: #ffffff; border-color: #8f001d;"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:pressed",
     "background: #8f001d; color: #ffffff; border-color: #8f001d;"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:disabled",
     "background: #8f001d; color: #ffffff; border-color: #8f001d;"},
    {"Button.toolbar-button.bar-segment:light",
     "background: #1a1a1a; color: #3d3d3d; border-color: #111111;"},
    {"Button.toolbar-button.bar-segment:light:enabled:hover",
     "background: #262626; border-color: #1a1a1a;"},
    {"Button.toolbar-button.bar-segment:light:enabled:pressed",
     "background: #303030; border-color: #202020;"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:light",
     "background: #8f001d; color: #3d3d3d; border-color: #8f001d;"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:light:hover",
     "background: #8f001d; color: #3d3d3d; border-color: #8f001d;"},
    {"Button.toolbar-button.bar-segment.run-stop-segment:light:pressed",
     "background: #8f001d; color: #3d3d3d; border-color: #8f001d;"},

    {"Button.tab-close-button",
     "min-width: 18px; max-width: 18px; min-height: 18px; max-height: 18px; padding: 0px; "
     "margin: 0px 0px 0px 4px; background: transparent; border-style: solid; "
     "border-color: transparent; border-width: 0px; outline: none; text-align: center; "
     "font-size: 12px;"},
    {"Button.tab-close-button:hover", "background: {TabHoverBackgroundBrush};"},
    {"Button.panel-toggle-button",
     "min-width: 20px; max-width: 20px; min-height: 20px; max-height: 20px; padding: 0px; "
     "margin: 0px; background: transparent; border-style: solid; border-color: transparent; "
     "border-width: 0px; outline: none; text-align: center; font-size: 12px; "
     "color: {ControlForegroundBrush};"},
    {"Button.panel-toggle-button:hover", "background: {TabHoverBackgroundBrush};"},

    {"TabControl.shell-tabs", "background: {ButtonFaceBrush};"},
    {"TabControl.shell-tabs::pane", "margin: 0px; padding: 0px;"},
    {"TabControl.shell-tabs > QTabBar", "margin: 0px 0px 2px 0px; padding: 0px;"},
    {"TabControl#EditorTabControl", "background: {ButtonFaceBrush}; padding: 0px;"},
    {"TabControl#EditorTabControl::pane",
     "background: {EditorBackgroundBrush}; margin: 0px; padding: 0px;"},
    {"TabControl#EditorTabControl > QTabBar", "background: {ButtonFaceBrush};"},
    {"TabItem.small-tab", "font-size: 12px; outline: none;"},
    {"TabItem.small-tab::tab",
     "background: transparent; border-style: solid; border-color: transparent; "
     "color: {WindowForegroundBrush}; border-width: 0px; padding: 3px 8px 3px 8px; "
     "margin: 0px 2px 0px 0px; min-height: 0px;"},
    {"TabItem.small-tab::tab:hover",
     "background: {TabHoverBackgroundBrush}; border-color: transparent;"},
    {"TabItem.small-tab::tab:selected",
     "background: {TabSelectedBackgroundBrush}; border-color: transparent;"},
};

// The widget classes that take each control type's role.
const QHash<QString, QStringList> &widgetClasses() {
    // Built on the first call and kept. The keys consist of letters alone, because qtSelector ends
    // the type at the first other character. Style sheets write the "::" of a namespace as "--",
    // so Morvane::TextEditor appears as Morvane--TextEditor. A class name also matches its
    // subclasses: QFrame by itself would take in labels and scroll areas, which is why the Border
    // rules all add a style class.
    static const QHash<QString, QStringList> classes = {
        {QStringLiteral("Window"), {QStringLiteral("QMainWindow"), QStringLiteral("QDialog")}},
        {QStringLiteral("Menu"), {QStringLiteral("QMenuBar"), QStringLiteral("QMenu")}},
        {QStringLiteral("Button"), {QStringLiteral("QPushButton"), QStringLiteral("QToolButton")}},
        {QStringLiteral("MaterialIcon"), {QStringLiteral("Morvane--MaterialIconWidget")}},
        {QStringLiteral("ListBox"), {QStringLiteral("QListView")}},
        {QStringLiteral("Border"), {QStringLiteral("QFrame")}},
        {QStringLiteral("TextEditor"), {QStringLiteral("Morvane--TextEditor")}},
        {QStringLiteral("TextBox"),
         {QStringLiteral("QPlainTextEdit"), QStringLiteral("QTextEdit")}},
        {QStringLiteral("CompletionList"), {QStringLiteral("Morvane--CompletionWindow")}},
        {QStringLiteral("TabControl"), {QStringLiteral("QTabWidget")}},
        // Tabs are drawn by their tab bar: a tab's classes stand on the bar.
        {QStringLiteral("TabItem"), {QStringLiteral("QTabBar")}},
    };
    return classes;
}

// ".name" becomes a test of the class property and ":light" of the light property.
QString selectorTail(QString tail) {
    // Static, so the pattern is compiled once for the whole table. A name starts with a letter and
    // runs on through letters, digits, hyphens and underscores, so ".toolbar-button.icon-only"
    // gives two matches, and a following ":hover" or space ends the name.
    static const QRegularExpression styleClass(QStringLiteral("\\.([A-Za-z][A-Za-z0-9_-]*)"));
    // A boolean property that is true compares as the text "true". So ".bar-segment:light:enabled"
    // ends as [class~="bar-segment"][light="true"]:enabled, with Qt's own state untouched.
    tail.replace(QStringLiteral(":light"), QStringLiteral("[light=\"true\"]"));
    // The ~= test looks for one word in a list separated by spaces, so a widget whose class
    // property is "toolbar-button icon-only" passes the tests for both names. A plain = would
    // demand the whole text and fail on widgets with several classes.
    tail.replace(styleClass, QStringLiteral("[class~=\"\\1\"]"));
    return tail;
}

// Writes the selector once for each widget class of its type. "Button.tab-close-button:hover"
// becomes QPushButton[class~="tab-close-button"]:hover,
// QToolButton[class~="tab-close-button"]:hover.
QString qtSelector(const QString &selector) {
    qsizetype typeEnd = 0;
    while (typeEnd < selector.size() && selector[typeEnd].isLetter())
        ++typeEnd;
    // Only this leading type is looked up. Names further on, such as QTabBar in
    // "TabControl#EditorTabControl > QTabBar", stay as they are and must already be Qt class
    // names.
    const QString type = selector.left(typeEnd);
    const QString tail = selectorTail(selector.mid(typeEnd));
    // The tail is repeated for each class because a comma begins a new, complete selector. With
    // the tail on the last class alone, the first would match every widget of its kind.
    QStringList selectors;
    // A type without an entry stands for itself, so a rule may also begin with a Qt class name
    // made up of letters.
    for (const QString &widgetClass : widgetClasses().value(type, {type}))
        selectors.append(widgetClass + tail);
    return selectors.join(QStringLiteral(", "));
}

QString colorText(const QColor &color) {
    // The six-digit form cannot carry alpha, so it serves opaque colours alone. White with alpha
    // 128 becomes rgba(255, 255, 255, 128), with alpha on the scale of 0 to 255 like the other
    // channels.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Copies the text piece by piece and swaps each key for its colour. In "color: {A};" the braces
// stand at 7 and 9: "color: " is copied, the key is the one character between them, and the copy
// goes on at 10 with ";".
QString filledDeclarations(const QString &declarations, const ThemeBrushRegistry &brushes) {
    QString result;
    // The first character not yet copied. It moves past each closing brace, so inserted colours
    // are not searched for keys.
    qsizetype from = 0;
    for (qsizetype open = declarations.indexOf(u'{'); open >= 0;
         open = declarations.indexOf(u'{', from)) {
        const qsizetype close = declarations.indexOf(u'}', open);
        result += QStringView(declarations).mid(from, open - from);
        const QString key = declarations.mid(open + 1, close - open - 1);
        // A key missing from the registry gives transparent, written as rgba(0, 0, 0, 0), so the
        // declaration remains valid and a misspelt key shows as a missing colour, not as an error.
        result += colorText(brushes.color(key).value_or(Qt::transparent));
        from = close + 1;
    }
    // The text after the last key, or the whole text when it has no key, as in "font-size: 11px;".
    result += QStringView(declarations).mid(from);
    return result;
}

} // namespace

QString applicationStyleSheet(const ThemeBrushRegistry &brushes) {
    QString sheet;
    // Window markup names the theme colour of a background or a border in the properties
    // themeBackground and themeBorderBrush.
    for (const ThemeBrushRegistry::Entry &entry : brushes.entries()) {
        // The property test outranks a rule with a bare type, such as the one for Window, although
        // that one comes later in the sheet. A table rule with a type and a style class outranks
        // this one in turn, so a widget with such a class can keep the class's background.
        sheet += QStringLiteral("*[themeBackground=\"%1\"] { background-color: %2; }\n")
                     .arg(entry.Key, colorText(entry.Color));
        // Sets the colour alone: a border shows only where its style and width come from another
        // rule or from the widget's own style sheet.
        sheet += QStringLiteral("*[themeBorderBrush=\"%1\"] { border-color: %2; }\n")
                     .arg(entry.Key, colorText(entry.Color));
    }
    // Keeps the order of the table, on which the choice between equally specific rules depends.
    for (const StyleRule &rule : styleRules) {
        sheet += qtSelector(QLatin1String(rule.selector));
        // The block's braces are added outside filledDeclarations, which would take them for the
        // start and end of a colour key.
        sheet += QStringLiteral(" { ");
        sheet += filledDeclarations(QLatin1String(rule.declarations), brushes);
        sheet += QStringLiteral(" }\n");
    }
    return sheet;
}

} // namespace Morvane
