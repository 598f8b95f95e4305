/*
 * Checks where a name under the cursor leads: to a help page for system functions and runtime
 * constants, or to the declaration of a variable, field, parameter, local or routine. The tests
 * pass a line's text with its number and a 1-based column, plus an analysis that may be null; help
 * targets need no semantic model, declarations do. Most declaration cases run on a fixture file
 * put through the real analysis, and a hand-written model covers duplicate names. The small
 * builders and the resolve wrapper keep the expected targets and the out-parameter rules in one
 * place.
 */
#include "editor/EditorNavigationResolver.h"
#include "EditorTestPrinters.h"
#include "editor/EditorAnalysisBuilder.h"
#include "syntax/Parser.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// The same cleaned path is given to the analysis and to the queries, because declarations are
// matched by file name as well as by line.
const QString navigationPath =
    QDir::cleanPath(QStringLiteral(MORVANE_FIXTURES_DIR) + QStringLiteral("/editor/navigation.mv"));

QString readNavigationFixture() {
    QFile file(navigationPath);
    // This has to be an EXPECT: GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

std::optional<EditorNavigationTarget> resolve(const EditorAnalysis *analysis,
                                              const QString &fileName, int line, int column,
                                              const QString &lineText) {
    // The target starts filled, so a failed resolve is seen to clear it. The check below then ties
    // the returned flag to the presence of a target in each call of this wrapper.
    std::optional<EditorNavigationTarget> target = EditorNavigationTarget{};
    const bool resolved =
        EditorNavigationResolver::TryResolve(analysis, fileName, line, column, lineText, target);
    EXPECT_EQ(resolved, target.has_value());
    return target;
}

// A help target names a page by its slug and has no file; its line and column are 0. Column and
// length describe the name in the source line, not in the help page.
EditorNavigationTarget help(int column, int length, const QString &slug) {
    return {EditorNavigationTargetKind::Help, column, length, slug, std::nullopt, 0, 0};
}

// The first column and length mark the name that was clicked; the file, line and last column say
// where it is declared.
EditorNavigationTarget declaration(int column, int length, const QString &fileName, int line,
                                   int declarationColumn) {
    return {EditorNavigationTargetKind::Declaration,
            column,
            length,
            std::nullopt,
            fileName,
            line,
            declarationColumn};
}

// Letter case does not matter, and a cursor on the last character still finds the whole name: in
// the second row column 11 is the final e of a name that starts at 3 and is 9 long.
TEST(EditorNavigationResolver, SystemFunctionsAndRuntimeConstantsLeadToHelpWithoutAModel) {
    const EditorAnalysis noModel;
    const struct {
        const char *text;
        int column;
        EditorNavigationTarget target;
    } cases[] = {
        {"DrawImage img, 1, 2", 1, help(1, 9, QStringLiteral("draw-image"))},
        {"  drawimage img, 1, 2", 11, help(3, 9, QStringLiteral("draw-image"))},
        // Any character of the name, its suffix included, gives the whole name.
        {"s = Left$(t, 2)", 6, help(5, 5, QStringLiteral("left"))},
        {"s = Left$(t, 2)", 9, help(5, 5, QStringLiteral("left"))},
        {"If KeyDown(KEY_SPACE) Then", 12, help(12, 9, QStringLiteral("keyboard-constants"))},
        {"If KeyDown(key_space) Then", 20, help(12, 9, QStringLiteral("keyboard-constants"))},
        {"b = JoyDown(0, JOY_BUTTON_A)", 16, help(16, 12, QStringLiteral("controller-constants"))},
        {"SetBlendMode Blend_Alpha", 14, help(14, 11, QStringLiteral("blend-mode-constants"))},
        {"SetScaleMode SCALE_NEAREST", 20, help(14, 13, QStringLiteral("scale-mode-constants"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The same answer is expected with no analysis at all and with a default-built one, so
        // help still works while a program cannot be analysed.
        EXPECT_EQ(resolve(nullptr, QString(), 3, c.column, text), c.target);
        EXPECT_EQ(resolve(&noModel, navigationPath, 3, c.column, text), c.target);
    }
}

TEST(EditorNavigationResolver, PositionsThatHoldNoNameGiveNothing) {
    const QString text = readNavigationFixture();
    const EditorAnalysis analysis =
        EditorAnalysisBuilder::Analyze(text, navigationPath, navigationPath);
    // Without this check a failed analysis would make the rows below pass for the wrong reason,
    // since they expect no target.
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // The text of a row is what gets tokenized; the line number places it in the fixture for
    // scope. Zero line, zero column, a column past the end and an empty text are refused like the
    // positions that hold no name.
    const struct {
        int line;
        int column;
        const char *text;
    } cases[] = {
        {23, 12, "x = Advance(speed)"}, // the "(" after a name
        {23, 2, "x = Advance(speed)"},  // a blank
        {23, 3, "x = Advance(speed)"},  // an operator
        {12, 1, "Function Advance(rate As Integer) As Integer"},
        {12, 24, "Function Advance(rate As Integer) As Integer"}, // As
        {15, 12, "    If n > 2 Then"},                            // a number
        {10, 20, "p.pos.x = speed"},                              // past the end
        {10, 0, "p.pos.x = speed"},
        {0, 1, "p.pos.x = speed"},
        {10, 1, ""},
        {10, 3, "' speed"},                // a comment
        {10, 1, "speed = \"never closed"}, // the tokenizer refuses the line
        {10, 9, "Print \"speed\""},        // inside a string
        {10, 1, "unknownName = 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(resolve(&analysis, navigationPath, c.line, c.column, QString::fromUtf8(c.text)),
                  std::nullopt);
    }
}

TEST(EditorNavigationResolver, NamesLeadToTheirDeclarations) {
    const QString text = readNavigationFixture();
    // Lines are numbered from 1 but stored from 0, hence the subtraction where a row takes its
    // text from here.
    const QStringList lines = text.split(u'\n');
    const EditorAnalysis analysis =
        EditorAnalysisBuilder::Analyze(text, navigationPath, navigationPath);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // The start and length cover just the clicked part of a chain, not the whole of it. For a
    // routine the declaration column is where its statement begins, 12:1, while its parameter is
    // found at its own name, 12:18.
    const struct {
        int line;
        int column;
        const char *text; // null: the fixture's line
        int start;
        int length;
        int declarationLine;
        int declarationColumn;
    } cases[] = {
        // p.pos.x: the variable, the field of Player, the field of Vec.
        {10, 1, nullptr, 1, 1, 8, 5},
        {10, 4, nullptr, 3, 3, 5, 11},
        {10, 7, nullptr, 7, 1, 2, 11},
        {10, 11, nullptr, 11, 5, 9, 5},
        // Blanks around the dots still join the chain.
        {24, 11, nullptr, 11, 1, 2, 14},
        // "\" does not join a chain: x falls back to the variable x.
        {11, 7, nullptr, 7, 1, 23, 1},
        // Inside Advance: its local and its parameter, up to the last body statement.
        {14, 5, nullptr, 5, 1, 13, 9},
        {14, 10, nullptr, 9, 4, 12, 18},
        {16, 9, nullptr, 9, 1, 13, 9},
        {18, 15, nullptr, 12, 4, 12, 18},
        // A routine with an empty body encloses its declaration line only.
        {20, 10, nullptr, 10, 5, 20, 10},
        // Routines by name, in any letter case.
        {22, 1, nullptr, 1, 4, 20, 1},
        {23, 5, nullptr, 5, 7, 12, 1},
        {12, 10, nullptr, 10, 7, 12, 1},
        {23, 17, "x = ADVANCE(SPEED)", 13, 5, 9, 5},
    };
    for (const auto &c : cases) {
        // A row with its own text replaces the fixture's line, which lets one test the same place
        // in other letter case without changing the fixture.
        const QString lineText = c.text ? QString::fromUtf8(c.text) : lines[c.line - 1];
        SCOPED_TRACE(lineText.toStdString() + " @" + std::to_string(c.column));
        EXPECT_EQ(
            resolve(&analysis, navigationPath, c.line, c.column, lineText),
            declaration(c.start, c.length, navigationPath, c.declarationLine, c.declarationColumn));
    }
    // The End lines lie outside their routines.
    EXPECT_EQ(resolve(&analysis, navigationPath, 19, 12, QStringLiteral("    Return rate")),
              std::nullopt);
    // On the End line the parameter is out of scope, and with no other declaration of that name
    // there is nothing to lead to.
    EXPECT_EQ(resolve(&analysis, navigationPath, 21, 1, QStringLiteral("delay")), std::nullopt);
}

// An empty name, a blank one and the placeholder "<editor>" stand for the same unsaved buffer; the
// declaration carries the placeholder.
TEST(EditorNavigationResolver, UntitledBufferDeclarationsCarryTheEditorName) {
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(
        QStringLiteral("Dim lives\nlives = 3\n"), QString(), QString());
    const auto expected = declaration(1, 5, QStringLiteral("<editor>"), 1, 5);
    EXPECT_EQ(resolve(&analysis, QString(), 2, 3, QStringLiteral("lives = 3")), expected);
    EXPECT_EQ(resolve(&analysis, QStringLiteral(" "), 2, 3, QStringLiteral("lives = 3")), expected);
    EXPECT_EQ(resolve(&analysis, QStringLiteral("<editor>"), 2, 3, QStringLiteral("lives = 3")),
              expected);
    // Variables need the analysis: without it the same position gives nothing, unlike the names
    // that lead to help.
    EXPECT_EQ(resolve(nullptr, QString(), 2, 3, QStringLiteral("lives = 3")), std::nullopt);
}

// Symbol lists written by hand: the analyzer refuses a local named like a global, but the
// resolver must still pick the nearest declaration when a model holds such names.
class HandWrittenModel : public ::testing::Test {
protected:
    static constexpr auto source = "Dim level\n"      // 1
                                   "Sub Show()\n"     // 2
                                   "    Dim level\n"  // 3
                                   "    level = 2\n"  // 4
                                   "End Sub\n"        // 5
                                   "If level Then\n"  // 6
                                   "    Dim score\n"  // 7
                                   "End If\n"         // 8
                                   "score = level\n"; // 9
    const QString file = QStringLiteral("/work/game.mv");
    const QString other = QStringLiteral("/work/other.mv");

    // A plain variable without a known type; name, file and position are what these tests tell
    // declarations apart by.
    static DeclaredSymbol variable(const QString &name, const QString &fileName, int line,
                                   int column) {
        return {name,
                eDeclaredSymbolKind::Variable,
                eSemanticType::Unknown,
                fileName,
                line,
                column,
                std::nullopt,
                0};
    }

    EditorAnalysis analysis() const {
        // The program is really parsed, because the routine symbol below records just where the
        // routine starts; the positions of its body statements are found in the tree.
        const auto program =
            Parser::Parse(SourceLineLoader::LoadFromSource(QString::fromUtf8(source), file));
        const auto globals = std::make_shared<const std::vector<DeclaredSymbol>>(std::vector{
            variable(QStringLiteral("level"), file, 1, 5),
            variable(QStringLiteral("score"), file, 7, 9),
            variable(QStringLiteral("score"), other, 4, 5),
            variable(QStringLiteral("score"), file, 9, 1),
        });
        const RoutineSymbol show{QStringLiteral("Show"),
                                 eRoutineKind::Sub,
                                 eSemanticType::Void,
                                 std::make_shared<const std::vector<DeclaredSymbol>>(),
                                 std::make_shared<const std::vector<DeclaredSymbol>>(
                                     1, variable(QStringLiteral("level"), file, 3, 9)),
                                 file,
                                 2,
                                 1,
                                 std::nullopt};
        return {std::make_shared<const SemanticModel>(SemanticModel{
                    program, globals, std::make_shared<const std::vector<RoutineSymbol>>(1, show),
                    std::make_shared<const std::vector<TypeSymbol>>(),
                    std::make_shared<const std::vector<EnumSymbol>>()}),
                EditorAnalysis::noDiagnostics()};
    }
};

TEST_F(HandWrittenModel, LocalShadowsGlobalInsideItsRoutineOnly) {
    // The resolver takes a pointer, so the analysis is kept in a variable that outlives the calls.
    const EditorAnalysis model = analysis();
    EXPECT_EQ(resolve(&model, file, 4, 5, QStringLiteral("    level = 2")),
              declaration(5, 5, file, 3, 9));
    EXPECT_EQ(resolve(&model, file, 6, 4, QStringLiteral("If level Then")),
              declaration(4, 5, file, 1, 5));
    EXPECT_EQ(resolve(&model, file, 5, 1, QStringLiteral("level")), declaration(1, 5, file, 1, 5));
    // The routine encloses only lines of its own file.
    EXPECT_EQ(resolve(&model, other, 4, 1, QStringLiteral("level")), declaration(1, 5, file, 1, 5));
}

TEST_F(HandWrittenModel, NearestDeclarationOfOneNameWins) {
    const EditorAnalysis model = analysis();
    const struct {
        int line;
        QString fileName;
        int declarationLine;
    } cases[] = {
        {7, file, 7},  // declared on this very line
        {8, file, 7},  // this file, at or before the line
        {9, file, 9},  // the second declaration's own line
        {5, file, 4},  // none in this file yet: the nearest earlier line of any file
        {3, file, 7},  // above every declaration: the first in the list
        {8, other, 4}, // from the other file: its own earlier declaration
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<EditorNavigationTarget> target =
            resolve(&model, c.fileName, c.line, 1, QStringLiteral("score"));
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->LineNumber, c.declarationLine);
    }
}

TEST(EditorNavigationTarget, TextForm) {
    // Absent values print as nothing after the equals sign, as the file name of a help target
    // does.
    EXPECT_EQ(help(3, 4, QStringLiteral("cls")).toString(),
              QStringLiteral("EditorNavigationTarget { Kind = Help, SourceColumnNumber = 3, "
                             "SourceLength = 4, HelpSlug = cls, FileName = , LineNumber = 0, "
                             "ColumnNumber = 0 }"));
}

} // namespace
