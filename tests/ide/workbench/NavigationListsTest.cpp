/*
 * Covers the navigation lists for routines, variables, types and labels in three stages: how an
 * entry is worded, how entries are sorted, and how the lists behave in a real window. The first
 * two stages build symbols by hand. The window tests write two small programs to disk, open the
 * main one and wait for its analysis, so their expected line and column numbers depend on the
 * exact program texts. Refreshing is throttled by a clock that the fixture replaces, which lets a
 * test decide how much of the interval has passed; the analysis itself still runs in real time.
 */
#include "MainWindowTestSupport.h"

#include "app/App.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"
#include "workbench/NavigationListItemDelegate.h"
#include "workbench/NavigationListItems.h"
#include "workbench/NavigationListText.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

// A type name is given only for user-defined types. Leaving it out for such a type is a case of
// its own, which is shown as Object.
DeclaredSymbol variable(const QString &name, eSemanticType type, int rank = 0,
                        std::optional<QString> userType = std::nullopt) {
    DeclaredSymbol symbol;
    symbol.Name = name;
    symbol.Type = type;
    symbol.ArrayRank = rank;
    symbol.UserDefinedTypeName = std::move(userType);
    return symbol;
}

// The defaults suit the wording tests, which look only at the name, the parameters and the return
// type. The sorting test passes a file and a line as well.
RoutineSymbol routine(const QString &name, eRoutineKind kind,
                      std::vector<DeclaredSymbol> parameters,
                      eSemanticType returnType = eSemanticType::Void,
                      const QString &fileName = QString(), int line = 0) {
    RoutineSymbol symbol;
    symbol.Name = name;
    symbol.Kind = kind;
    symbol.Parameters = std::make_shared<const std::vector<DeclaredSymbol>>(std::move(parameters));
    symbol.ReturnType = returnType;
    symbol.FileName = fileName;
    symbol.LineNumber = line;
    symbol.ColumnNumber = 1;
    return symbol;
}

// Fills the type with default-made fields, since the wording depends on their number and not on
// their names.
TypeSymbol userType(const QString &name, int fieldCount, bool builtIn = false) {
    TypeSymbol type;
    type.Name = name;
    type.Fields = std::make_shared<const std::vector<FieldSymbol>>(std::size_t(fieldCount));
    type.IsBuiltIn = builtIn;
    return type;
}

TEST(NavigationListText, EntriesReadAsDeclarations) {
    const QString player = u"Player"_s;
    // Pairs of built text and expected text. An array of rank n shows n - 1 commas, so rank 1
    // gives [] and rank 3 gives [,,]. A Sub shows no return type, one field is singular while zero
    // is plural, and a built-in type shows no field count.
    const std::pair<QString, QString> cases[] = {
        {BuildVariableNavigationDisplayName(
             variable(u"board"_s, eSemanticType::UserDefined, 2, player)),
         u"board : Player[,]"_s},
        {BuildVariableNavigationDisplayName(variable(u"scores"_s, eSemanticType::Integer, 1)),
         u"scores : Integer[]"_s},
        {BuildVariableNavigationDisplayName(variable(u"thing"_s, eSemanticType::UserDefined)),
         u"thing : Object"_s},
        {BuildRoutineNavigationDisplayName(
             routine(u"Describe"_s, eRoutineKind::Function,
                     {variable(u"a"_s, eSemanticType::Integer),
                      variable(u"b"_s, eSemanticType::UserDefined, 0, player)},
                     eSemanticType::String)),
         u"Describe(a : Integer, b : Player) : String"_s},
        {BuildRoutineNavigationDisplayName(routine(u"Idle"_s, eRoutineKind::Sub, {})), u"Idle()"_s},
        {BuildRoutineNavigationDisplayName(routine(u"Grid"_s, eRoutineKind::Function,
                                                   {variable(u"cells"_s, eSemanticType::Float, 3)},
                                                   eSemanticType::Boolean)),
         u"Grid(cells : Float[,,]) : Boolean"_s},
        {BuildTypeNavigationDisplayName(userType(u"Player"_s, 1)), u"Player (1 field)"_s},
        {BuildTypeNavigationDisplayName(userType(u"Empty"_s, 0)), u"Empty (0 fields)"_s},
        {BuildTypeNavigationDisplayName(userType(u"Vec"_s, 3)), u"Vec (3 fields)"_s},
        {BuildTypeNavigationDisplayName(userType(u"Image"_s, 2, true)), u"Image"_s},
        {BuildLabelNavigationDisplayName(LabelStatementSyntax({u"a.mv"_s, 4, 1}, u"name"_s)),
         u"name:"_s},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(text, expected);

    // Only the last part of the path is shown. A line number of 0 drops the colon and the number,
    // and a blank or absent file gives no location at all.
    EXPECT_EQ(BuildNavigationLocationDisplay(u"/work/game/units.mv"_s, 12), u"units.mv:12"_s);
    EXPECT_EQ(BuildNavigationLocationDisplay(u"<editor>"_s, 3), u"<editor>:3"_s);
    EXPECT_EQ(BuildNavigationLocationDisplay(u"/work/a.mv"_s, 0), u"a.mv"_s);
    EXPECT_EQ(BuildNavigationLocationDisplay(u"  "_s, 3), std::nullopt);
    EXPECT_EQ(BuildNavigationLocationDisplay(std::nullopt, 3), std::nullopt);
}

TEST(NavigationListItems, NamesDifferingInCaseSortByTheirFilesThenByLine) {
    auto model = std::make_shared<SemanticModel>();
    model->Routines = std::make_shared<const std::vector<RoutineSymbol>>(std::vector{
        routine(u"move"_s, eRoutineKind::Sub, {}, eSemanticType::Void, u"/b/z.mv"_s, 2),
        routine(u"Move"_s, eRoutineKind::Sub, {}, eSemanticType::Void, u"/a/Y.mv"_s, 9),
        routine(u"beta"_s, eRoutineKind::Sub, {}, eSemanticType::Void, u"/a/z.mv"_s, 7),
        routine(u"MOVE"_s, eRoutineKind::Sub, {}, eSemanticType::Void, u"/c/y.mv"_s, 4),
        routine(u"_x"_s, eRoutineKind::Sub, {}, eSemanticType::Void, u"/c/y.mv"_s, 1),
    });
    EditorAnalysis analysis;
    analysis.SemanticModel = model;
    QStringList shown;
    for (const NavigationListItem &item : CreateFuncsListItems(analysis))
        shown.append(item.DisplayText + u' ' + item.LocationText.value_or(QString()));
    // "_" sorts after the letters once they are folded to upper case.
    EXPECT_EQ(shown, QStringList({u"beta() z.mv:7"_s, u"MOVE() y.mv:4"_s, u"Move() Y.mv:9"_s,
                                  u"move() z.mv:2"_s, u"_x() y.mv:1"_s}));
    // An analysis that has no model yet gives an empty list, so callers need no check of their
    // own.
    EXPECT_TRUE(CreateFuncsListItems(EditorAnalysis()).empty());
    EXPECT_TRUE(CreateLabelsListItems(EditorAnalysis()).empty());
}

const char MainProgram[] = "Import \"units.mv\"\n"
                           "Const Speed = 3\n"
                           "Dim board(4, 4) As Player\n"
                           "Dim score As Integer\n"
                           "Function Describe(a As Integer, b As Player) As String\n"
                           "    Return \"x\"\n"
                           "End Function\n"
                           "Sub Idle()\n"
                           "start:\n"
                           "End Sub\n";

const char UnitsProgram[] = "Type Player\n"
                            "    Field name$\n"
                            "End Type\n"
                            "Type Empty\n"
                            "End Type\n"
                            "Function Move(n As Integer) As Integer\n"
                            "    Return n\n"
                            "End Function\n"
                            "Sub Tick()\n"
                            "    For i = 1 To 3\n"
                            "        While i < 2\n"
                            "  top:\n"
                            "            i = i + 1\n"
                            "        Wend\n"
                            "    Next\n"
                            "End Sub\n";

// Puts both programs into the temporary folder before any test body runs, so the import can be
// found as soon as the main file is opened.
class NavigationLists : public DocumentWindowTest {
protected:
    NavigationLists() {
        // The window asks this function for the time when it throttles refreshes, so the interval
        // passes only when a test changes now.
        window().setNavigationListsClock([this] { return now; });
        writeFile(u"units.mv"_s, UnitsProgram);
        mainPath = writeFile(u"main.mv"_s, MainProgram);
    }

    QListWidget *list(const char *name) { return control<QListWidget>(name); }

    // Each entry as its text and, after a space, its location.
    QStringList entries(const char *name) {
        QStringList texts;
        QListWidget *box = list(name);
        for (int row = 0; row < box->count(); ++row) {
            // The row carries the full entry as data and its text as the plain item text. Both are
            // read, so that they cannot drift apart unnoticed.
            const auto item = box->item(row)->data(Qt::UserRole).value<NavigationListItem>();
            EXPECT_EQ(box->item(row)->text(), item.DisplayText);
            texts.append(item.DisplayText + u' ' + item.LocationText.value_or(QString()));
        }
        return texts;
    }

    MainWindow::DocumentTab &openMain() {
        openFiles({mainPath});
        MainWindow::DocumentTab &main = currentDocument();
        // Opening the file does not wait for its analysis. The first routine in the list shows
        // that the analysis has arrived and the lists have been filled.
        EXPECT_TRUE(waitFor([&] { return list("FuncsListBox")->count() > 0; }));
        return main;
    }

    // A list on a side tab that is not in front may not be laid out yet, so tests that need row
    // positions or clicks bring its tab forward first.
    void showSideTab(const char *name) {
        control<QTabWidget>("sidePanelTabs")->setCurrentWidget(control<QWidget>(name));
        settle();
    }

    // Adds the line feed after the text, not before it. The programs end in a line feed, so the
    // new text starts on a line of its own.
    static void appendLine(TextEditor &editor, const QString &line) {
        QTextCursor end(editor.document());
        end.movePosition(QTextCursor::End);
        end.insertText(line + u'\n');
    }

    // A user's double click: a click, then the second press that the system reports as a
    // double click.
    void doubleClick(QListWidget *box, QPoint point) {
        // Events go to the viewport, because visualItemRect and itemAt use its coordinates and not
        // those of the list itself.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, point);
        settle();
    }

    static constexpr qint64 interval = MainWindow::NavigationListsRefreshInterval.count();
    qint64 now = 100000;
    QString mainPath;
};

TEST_F(NavigationLists, ShowTheProgramOfTheCurrentSourceDocument) {
    openMain();
    EXPECT_EQ(entries("FuncsListBox"),
              QStringList({u"Describe(a : Integer, b : Player) : String main.mv:5"_s,
                           u"Idle() main.mv:8"_s, u"Move(n : Integer) : Integer units.mv:6"_s,
                           u"Tick() units.mv:9"_s}));
    // The constant Speed and the loop counter i are not listed.
    EXPECT_EQ(entries("VarsListBox"),
              QStringList({u"board : Player[,] main.mv:3"_s, u"score : Integer main.mv:4"_s}));
    EXPECT_EQ(entries("TypesListBox"),
              QStringList({u"Empty (0 fields) units.mv:4"_s, u"Player (1 field) units.mv:1"_s}));
    EXPECT_EQ(entries("LabelsListBox"),
              QStringList({u"start: main.mv:9"_s, u"top: units.mv:12"_s}));
    // Row 1 is top, since start sorts before it. The entry keeps the full path and the column for
    // the jump, while its location text holds just the file name and the line.
    const auto top = list("LabelsListBox")->item(1)->data(Qt::UserRole).value<NavigationListItem>();
    EXPECT_EQ(top,
              (NavigationListItem{u"top:"_s, filePath(u"units.mv"_s), 12, 3, u"units.mv:12"_s}));
}

TEST_F(NavigationLists, ATextTabEmptiesThemAndASourceTabFillsThemAtOnce) {
    MainWindow::DocumentTab &main = openMain();
    // The text file contains a valid Sub, so empty lists show that the kind of document decides
    // and not its content.
    openFiles({writeFile(u"notes.txt"_s, "Sub Note()\nEnd Sub\n")});
    for (const char *name : {"FuncsListBox", "VarsListBox", "TypesListBox", "LabelsListBox"})
        EXPECT_EQ(list(name)->count(), 0) << name;
    control<QTabWidget>("EditorTabControl")->setCurrentWidget(main.Tab);
    // Checked without waiting and without moving the clock: a change of tab is not held back by
    // the throttle.
    EXPECT_EQ(list("FuncsListBox")->count(), 4);
    EXPECT_EQ(list("LabelsListBox")->count(), 2);

    // An analysis without a model leaves them empty rather than stale.
    appendLine(*main.Editor, u"Dim = "_s);
    // Moves past the interval, so that the refresh for the broken text is not held back.
    now += interval;
    ASSERT_TRUE(waitFor([&] { return list("FuncsListBox")->count() == 0; }));
    EXPECT_EQ(list("VarsListBox")->count(), 0);
}

TEST_F(NavigationLists, AnalysesRefreshThemAtMostOncePerIntervalWithATrailingRefresh) {
    MainWindow::DocumentTab &main = openMain();
    const int routines = list("FuncsListBox")->count();
    // Counts what the analysis has found, apart from what the list shows. This lets the test tell
    // an analysis that has arrived from a refresh that is still waiting.
    const auto analysedRoutines = [&] { return int(main.Analysis.Routines()->size()); };

    // Within the interval: the lists wait for the rest of it, then show the latest analysis.
    now += interval - 2000;
    appendLine(*main.Editor, u"Sub Beta()\nEnd Sub"_s);
    ASSERT_TRUE(waitFor([&] { return analysedRoutines() == routines + 1; }));
    // The analysis already knows five routines, but the list keeps its four until the interval is
    // over.
    EXPECT_EQ(list("FuncsListBox")->count(), routines);
    appendLine(*main.Editor, u"Sub Gamma()\nEnd Sub"_s);
    ASSERT_TRUE(waitFor([&] { return analysedRoutines() == routines + 2; }));
    EXPECT_EQ(list("FuncsListBox")->count(), routines);
    // The list goes from four entries straight to six: one refresh serves both analyses. The test
    // clock has not moved meanwhile, so the refresh comes from a timer.
    ASSERT_TRUE(waitFor([&] { return list("FuncsListBox")->count() == routines + 2; }));

    // A full interval after that trailing refresh the next analysis refreshes them at once; a
    // direct refresh in between does not count as a throttled one.
    now += interval;
    // If this call restarted the interval, the analysis of Delta would have to wait and the last
    // check would still find six entries instead of seven.
    window().RefreshNavigationLists();
    appendLine(*main.Editor, u"Sub Delta()\nEnd Sub"_s);
    ASSERT_TRUE(waitFor([&] { return analysedRoutines() == routines + 3; }));
    EXPECT_EQ(list("FuncsListBox")->count(), routines + 3);
}

TEST_F(NavigationLists, ADoubleClickOnAnEntryJumpsToItsDeclaration) {
    openMain();
    showSideTab("labelsTab");
    QListWidget *labels = list("LabelsListBox");
    const QRect top = labels->visualItemRect(labels->item(1));
    ASSERT_TRUE(top.isValid());

    // Empty space below the entries, with an entry selected: nothing happens.
    labels->setCurrentRow(1);
    // Three row heights under the last entry, which the next line confirms to be free of items.
    const QPoint below(top.center().x(), top.bottom() + 3 * top.height());
    ASSERT_EQ(labels->itemAt(below), nullptr);
    doubleClick(labels, below);
    EXPECT_EQ(currentDocument().FilePath, mainPath);

    doubleClick(labels, top.center());
    ASSERT_TRUE(waitFor([&] { return currentDocument().FilePath == filePath(u"units.mv"_s); }));
    const QTextCursor caret = currentEditor().textCursor();
    EXPECT_EQ(caret.blockNumber() + 1, 12);
    EXPECT_EQ(caret.positionInBlock() + 1, 3);
}

TEST_F(NavigationLists, AnUntitledDocumentsEntriesJumpWithinIt) {
    control<QAction>("NewFileMenuItem")->trigger();
    currentEditor().setText(u"a = 1\n\nSub Far()\nEnd Sub\n"_s);
    // The document has no file, so its routine is listed under <editor> in place of a file name.
    ASSERT_TRUE(waitFor([&] { return list("FuncsListBox")->count() == 1; }));
    EXPECT_EQ(entries("FuncsListBox"), QStringList{u"Far() <editor>:3"_s});
    showSideTab("funcsTab");
    QListWidget *funcs = list("FuncsListBox");
    currentEditor().setCaretOffset(0);
    doubleClick(funcs, funcs->visualItemRect(funcs->item(0)).center());
    EXPECT_EQ(currentEditor().textCursor().blockNumber() + 1, 3);
    // Shows that <editor> was not taken for the path of a file to open.
    EXPECT_FALSE(output().contains(u"Open failed"_s));
}

TEST_F(NavigationLists, EntriesShowTheirLocationSmallBoldAndFadedAtTheRight) {
    openMain();
    showSideTab("funcsTab");
    QListWidget *funcs = list("FuncsListBox");
    // Narrow enough that the long entry for Describe cannot fit beside its location and has to be
    // shortened.
    funcs->setFixedWidth(200);
    settle();
    auto *delegate = qobject_cast<NavigationListItemDelegate *>(funcs->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (const char *name : {"VarsListBox", "TypesListBox", "LabelsListBox"})
        EXPECT_EQ(list(name)->itemDelegate(), delegate) << name;

    // Filled in by hand with what the layout needs from the view: font, row rectangle and widget.
    // This lets the test ask for the layout without painting.
    QStyleOptionViewItem option;
    option.initFrom(funcs->viewport());
    option.font = funcs->font();
    option.rect = funcs->visualItemRect(funcs->item(0));
    option.widget = funcs;
    const QModelIndex first = funcs->model()->index(0, 0);
    const NavigationListItemDelegate::EntryLayout layout = delegate->layoutEntry(option, first);
    EXPECT_EQ(layout.LocationText, u"main.mv:5"_s);
    // The shortened text ends in an ellipsis character. With that one character removed, the rest
    // must be the beginning of the full text.
    EXPECT_TRUE(layout.DisplayText.endsWith(u"\u2026"_s)) << layout.DisplayText.toStdString();
    EXPECT_TRUE(
        u"Describe(a : Integer, b : Player) : String"_s.startsWith(layout.DisplayText.chopped(1)));
    // QRect::right() is the last column inside the rectangle, so one is added to reach the first
    // free column before the margin is measured.
    EXPECT_LE(layout.DisplayRect.right() + 1 + NavigationListItemDelegate::LocationMargin,
              layout.LocationRect.left());
    EXPECT_GT(layout.LocationRect.left(), option.rect.center().x());
    EXPECT_LE(layout.LocationRect.right(), option.rect.right());

    const QFont font = NavigationListItemDelegate::locationFont(funcs->font());
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(NavigationListItemDelegate::locationColor(),
              App::current()->brushes().color(u"EditorForegroundBrush"_s));
    EXPECT_DOUBLE_EQ(NavigationListItemDelegate::LocationOpacity, 0.7);

    // The location is painted where it was laid out.
    const QImage shown = funcs->viewport()->grab().toImage();
    // A corner of the same row serves as background, so the comparison also holds if the row has a
    // colour of its own.
    const QColor background = shown.pixelColor(option.rect.left() + 1, option.rect.top() + 1);
    bool painted = false;
    // The bounds are inclusive because right() and bottom() still belong to the rectangle. One
    // pixel that differs from the background is enough.
    for (int x = layout.LocationRect.left(); x <= layout.LocationRect.right(); ++x) {
        for (int y = layout.LocationRect.top(); y <= layout.LocationRect.bottom(); ++y)
            painted = painted || shown.pixelColor(x, y) != background;
    }
    EXPECT_TRUE(painted);
}

} // namespace
} // namespace Morvane
