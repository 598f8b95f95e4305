/*
 * Checks the parameter hint from the caret position to the displayed text. The helper computes
 * signatures and an active index, then formats them as plain text with the active parameter in
 * brackets. Built-in routines are found with an empty analysis, while user routines need one made
 * from source. The last tests cover the styled runs, which use bold instead of brackets, and the
 * typed text that triggers a refresh.
 */
#include "CaretText.h"

#include "workbench/typing/ParameterHint.h"
#include "workbench/typing/ParameterHintText.h"

#include "editor/EditorAnalysisBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvane;

namespace {

// The plain form of the hint at the caret ("|"), or "none".
std::string hintAt(const char *marked, const EditorAnalysis &analysis = EditorAnalysis()) {
    const auto [text, caret] = Testing::withCaret(marked);
    std::vector<ParameterHintSignature> signatures;
    // Starts at -1 so that the check for 0 below shows that a failed lookup also writes the index.
    int active = -1;
    const bool found = TryComputeParameterHint(text, caret, analysis, signatures, active);
    EXPECT_EQ(found, !signatures.empty());
    if (!found) {
        EXPECT_EQ(active, 0);
        return "none";
    }
    return parameterHintText(signatures, active).toStdString();
}

TEST(ParameterHint, ShowsTheCalleeWithTheActiveParameter) {
    EXPECT_EQ(hintAt("DrawText(Left$(s, 1), |"),
              "DrawText(fontReference As Integer, [x As Integer], y As Integer, text As String)");
    EXPECT_EQ(hintAt("DrawText(Left$(s, |"), "Left$(text As String, [length As Integer])");
    // The name is matched without regard to case but shown in its declared spelling. One comma
    // lies outside the string and one follows 1, so the index is 2 and y is bracketed.
    EXPECT_EQ(hintAt("drawtext(\"a\"\"b\", 1, |"),
              "DrawText(fontReference As Integer, x As Integer, [y As Integer], text As String)");
    EXPECT_EQ(hintAt("DrawText f, a[1, 2], |"),
              "DrawText(fontReference As Integer, x As Integer, [y As Integer], text As String)");
    EXPECT_EQ(hintAt("Cls|"), "Cls()");
    EXPECT_EQ(hintAt("If KeyDown(|"), "KeyDown([keyCode As Integer])");
    EXPECT_EQ(hintAt("DrawText(\"open, |"), "none");
    EXPECT_EQ(hintAt("' DrawText(|"), "none");
    EXPECT_EQ(hintAt("x = Nothing(|"), "none");
}

TEST(ParameterHint, OverloadsAreJoinedByBars) {
    // The active index applies to each overload separately. At index 0 the form without parameters
    // has nothing to mark, while the other marks exitCode.
    EXPECT_EQ(hintAt("Terminate |"), "Terminate()   |   Terminate([exitCode As Integer])");
    EXPECT_EQ(hintAt("x = Rnd!(1, |"),
              "Rnd!()   |   Rnd!(maxValue As Double)   |   Rnd!(minValue As Double, [maxValue As "
              "Double])");
}

TEST(ParameterHint, UserRoutinesFromTheAnalysis) {
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(
        QStringLiteral("Type Vec\n    Field x\nEnd Type\n"
                       "Function Scale(v As Vec, factor As Double) As Double\n"
                       "    Return factor\nEnd Function\n"
                       "Sub Wait()\nEnd Sub\n"),
        QString(), QString());
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // A parameter of a user type shows the general word UserDefined, not Vec.
    EXPECT_EQ(hintAt("x = scale(v, |", analysis), "Scale(v As UserDefined, [factor As Double])");
    EXPECT_EQ(hintAt("Wait(|", analysis), "Wait()");
    // Without the analysis the same routine is unknown, which shows that the hit above came from
    // it.
    EXPECT_EQ(hintAt("Wait(|"), "none");
}

TEST(ParameterHint, RichTextBoldsOnlyTheActiveParameter) {
    const std::vector<ParameterHintSignature> signatures{
        {QStringLiteral("Terminate"), {}},
        {QStringLiteral("Terminate"), {QStringLiteral("exitCode As Integer")}},
        {QStringLiteral("Move"), {QStringLiteral("x As Integer"), QStringLiteral("y As Integer")}},
    };
    // Index 1 exists only in Move, so y is the single bold run. Parentheses, commas and bars are
    // runs of their own, and an empty parameter list still gives two runs.
    const std::vector<ParameterHintRun> runs = parameterHintInlines(signatures, 1);
    const std::vector<ParameterHintRun> expected{
        {QStringLiteral("Terminate("), false},
        {QStringLiteral(")"), false},
        {QStringLiteral("   |   "), false},
        {QStringLiteral("Terminate("), false},
        {QStringLiteral("exitCode As Integer"), false},
        {QStringLiteral(")"), false},
        {QStringLiteral("   |   "), false},
        {QStringLiteral("Move("), false},
        {QStringLiteral("x As Integer"), false},
        {QStringLiteral(", "), false},
        {QStringLiteral("y As Integer"), true},
        {QStringLiteral(")"), false},
    };
    EXPECT_EQ(runs, expected);

    EXPECT_EQ(FormatParameterHint(signatures[2], 0), u"Move([x As Integer], y As Integer)");
    // An index past the last parameter marks nothing and still gives the full signature.
    EXPECT_EQ(FormatParameterHint(signatures[2], 5), u"Move(x As Integer, y As Integer)");
    EXPECT_EQ(FormatParameterHint(signatures[0], 0), u"Terminate()");
}

TEST(ParameterHint, RefreshesOnOpenersCommasAndWhiteSpace) {
    // A pasted or completed "a(" counts too, although it begins with a letter.
    for (const char *typed : {"(", ",", " ", "\t", "a("})
        EXPECT_TRUE(ShouldRefreshParameterHintOnTextInput(QString::fromUtf8(typed))) << typed;
    for (const char *typed : {"a", ")", "\"", ""})
        EXPECT_FALSE(ShouldRefreshParameterHintOnTextInput(QString::fromUtf8(typed))) << typed;
}

} // namespace
