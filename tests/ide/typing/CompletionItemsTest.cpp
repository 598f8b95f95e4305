/*
 * Checks the completion list from its sources up to what a caret position yields. Most tests share
 * one analysed program and add typed text to one of its lines; the analysis is not redone for
 * that, so the list is built from the new text and the symbols of the program before it. From
 * there a test looks at prefix filtering and order, at which symbols a line can see, or at the
 * fields offered after a dot. The remaining tests call the helpers for the dotted path, type
 * lookup and type names directly.
 */
#include "workbench/typing/CompletionItems.h"
#include "workbench/typing/MemberCompletion.h"
#include "workbench/typing/SemanticTypeText.h"
#include "workbench/typing/VisibleSymbols.h"

#include "editor/EditorAnalysisBuilder.h"
#include "editor/EditorFileName.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Morvane;

namespace {

const QString programText = QStringLiteral(R"(Type Vec
    Field y, x
End Type
Type Player
    Field pos As Vec
    Field name$
End Type
Const LIMIT = 10
Dim p As Player
Dim speed As Integer
Function Advance(rate As Integer) As Integer
    Dim steps As Integer
    steps = rate + 1
    Return steps
End Function
Sub Idle(delay)
End Sub
speed = Advance(speed)
)");

using Names = std::vector<std::string>;

// What the completion popup would list: "text (description)" in its order.
Names shown(const CompletionItemList &items) {
    Names texts;
    for (const auto &item : items)
        texts.push_back(
            (item->Text + QStringLiteral(" (") + item->Description + u')').toStdString());
    return texts;
}

Names textsOf(const CompletionItemList &items) {
    Names texts;
    for (const auto &item : items)
        texts.push_back(item->Text.toStdString());
    return texts;
}

bool contains(const Names &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class Completion : public ::testing::Test {
protected:
    static EditorAnalysis analyse(const QString &text) {
        const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(text, QString(), QString());
        // This does not stop the test, but the failure message carries the analysis in text form.
        EXPECT_NE(analysis.SemanticModel, nullptr) << analysis.toString().toStdString();
        return analysis;
    }

    // The list at the end of the given line of the program with the text added there.
    CompletionList listAfter(int line, const QString &typed) const {
        QStringList lines = programText.split(u'\n');
        // Lines count from 1 while the list counts from 0. The typed text must not hold a line
        // break, or the lines below would no longer match the analysis.
        lines[line - 1] += typed;
        const QString text = lines.join(u'\n');
        // The first lines joined without a final line end have exactly the length up to the end of
        // the given line, which is where the caret goes.
        const int caret = int(lines.mid(0, line).join(u'\n').size());
        return completionListAt(m_analysis, editorFileName(), text, caret);
    }

    const EditorAnalysis m_analysis = analyse(programText);
};

TEST_F(Completion, APrefixKeepsOnlyItsWordsSortedByPriorityThenName) {
    // Without an analysis there are no symbols of a program, so these are the built-in words only.
    const EditorAnalysis empty;
    const CompletionList list = completionListAt(empty, editorFileName(), QStringLiteral("dr"), 2);
    EXPECT_EQ(list.StartOffset, 0);
    EXPECT_EQ(textsOf(list.Items),
              Names({"DrawBuffer", "DrawBufferSub", "DrawCircle", "DrawFilledRect", "DrawImage",
                     "DrawImageEx", "DrawImageSub", "DrawLine", "DrawNineSlice", "DrawParticles",
                     "DrawRect", "DrawSprite", "DrawSpriteEx", "DrawText"}));

    // The caret at 9 is the end of the text, and the word before it is just "e". Keywords come
    // before system functions, so "Enum" precedes "EmitParticles" although the alphabet has it the
    // other way round.
    const Names e =
        shown(completionListAt(empty, editorFileName(), QStringLiteral("x = 1 + e"), 9).Items);
    // Six items must exist before the range below is formed, as the iterator would otherwise run
    // past the end.
    ASSERT_GE(e.size(), 6u);
    EXPECT_EQ(Names(e.begin(), e.begin() + 6),
              Names({"Else (Keyword)", "ElseIf (Keyword)", "End (Keyword)", "Enum (Keyword)",
                     "EmitParticles (System function)", "EndOfFile (System function)"}));
}

TEST_F(Completion, EverySourceDescribesItsItems) {
    const Names items = shown(GetCompletionItems(m_analysis, editorFileName(), 13));
    for (const char *item :
         {"While (Keyword)", "True (Boolean)", "Left$ (System function)",
          "KEY_SPACE (Runtime constant)", "LIMIT (Constant Double)", "p (Variable Player)",
          "speed (Variable Integer)", "rate (Parameter Integer)", "steps (Variable Integer)",
          "Advance (User routine)", "Idle (User routine)"})
        EXPECT_TRUE(contains(items, item)) << item;
}

TEST_F(Completion, LocalsOnlyWithinTheirRoutinesRange) {
    const auto visibleNames = [&](int line) {
        Names names;
        for (const auto &entry : CollectVisibleSymbols(m_analysis, editorFileName(), line))
            names.push_back(entry.value.Name.toStdString());
        return names;
    };
    const Names globals{"LIMIT", "p", "speed"};
    const Names inAdvance{"LIMIT", "p", "speed", "rate", "steps"};
    EXPECT_EQ(visibleNames(10), globals);
    EXPECT_EQ(visibleNames(11), inAdvance);
    EXPECT_EQ(visibleNames(14), inAdvance);
    // The closing line lies outside; an empty body covers its declaration line only.
    EXPECT_EQ(visibleNames(15), globals);
    EXPECT_EQ(visibleNames(16), Names({"LIMIT", "p", "speed", "delay"}));
    EXPECT_EQ(visibleNames(17), globals);
    // Another file's lines see no routine of this one.
    EXPECT_TRUE(
        CollectVisibleSymbols(m_analysis, QStringLiteral("/elsewhere.mv"), 13).find(u"steps") ==
        nullptr);
    EXPECT_TRUE(CollectVisibleSymbols(EditorAnalysis(), editorFileName(), 13).isEmpty());

    EXPECT_EQ(textsOf(listAfter(13, QStringLiteral(" + steps")).Items), Names({"steps"}));
    EXPECT_TRUE(listAfter(18, QStringLiteral(" + steps")).Items.empty());
}

TEST_F(Completion, OfTwoWordsDifferingInCaseTheLaterSourceStays) {
    // The routine Area$ and the variable area$ differ only in case and therefore compete for one
    // entry. The routine's entry remains with its own spelling, and typing "area" finds it once.
    const EditorAnalysis analysis = analyse(
        QStringLiteral("Function Area$(v)\n    Return \"a\"\nEnd Function\nDim area$\nx = 1\n"));
    const Names items = shown(GetCompletionItems(analysis, editorFileName(), 5));
    EXPECT_TRUE(contains(items, "Area$ (User routine)"));
    EXPECT_FALSE(contains(items, "area$ (Variable String)"));
    EXPECT_EQ(
        textsOf(matchCompletionItems(GetCompletionItems(analysis, editorFileName(), 5), u"area")),
        Names({"Area$"}));
}

TEST_F(Completion, AfterADotBehindAUserTypeItsFields) {
    // Fields are listed by name, not in the order of declaration. A field with neither a type
    // suffix nor an As clause is described as Unknown.
    EXPECT_EQ(shown(listAfter(18, QStringLiteral(" + p.")).Items),
              Names({"name$ (Field String)", "pos (Field Vec)"}));
    EXPECT_EQ(shown(listAfter(18, QStringLiteral(" + p.pos.")).Items),
              Names({"x (Field Unknown)", "y (Field Unknown)"}));
    // Spaces around the dots do not break the chain, and the prefix "X" matches the field x
    // regardless of case.
    const CompletionList typed = listAfter(18, QStringLiteral(" + p . pos . X"));
    EXPECT_EQ(textsOf(typed.Items), Names({"x"}));

    // A dot behind anything else gives the plain list.
    const CompletionList plain = listAfter(18, QStringLiteral(" + speed.Le"));
    EXPECT_EQ(textsOf(plain.Items), Names({"Left$", "Lerp"}));
    // The chain p.name$ ends in a String, not in a user type, so this too falls back to the plain
    // list.
    EXPECT_EQ(textsOf(listAfter(18, QStringLiteral(" + p.name$.Le")).Items),
              Names({"Left$", "Lerp"}));
}

TEST_F(Completion, NoMatchGivesNothing) {
    // An unmatched prefix gives an empty list both for a plain word and after a member dot.
    EXPECT_TRUE(listAfter(18, QStringLiteral(" + qqz")).Items.empty());
    EXPECT_TRUE(listAfter(18, QStringLiteral(" + p.qq")).Items.empty());
}

TEST(MemberCompletionTargetPath, TakesTheChainBeforeTheDot) {
    // Only the chain that ends at the caret counts: in "p.\nx = q." it is q, not the p of the line
    // above. Spaces around the dots are dropped from the path, and a text without a closing dot or
    // without a name before it has no target.
    const struct {
        const char *text;
        const char *path; // nullptr: no member target
    } cases[] = {
        {"x = p.", "p"},         {"x = p.pos.", "p.pos"}, {"x = p . pos .  ", "p.pos"},
        {"x = a.b.c.", "a.b.c"}, {"If p.", "p"},          {"p.\nx = q.", "q"},
        {"x = p", nullptr},      {".", nullptr},          {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The old content shows that the path is emptied when there is no target and not left as
        // it was.
        QString path = QStringLiteral("stale");
        EXPECT_EQ(TryGetMemberCompletionTargetPath(text, int(text.size()), path),
                  c.path != nullptr);
        EXPECT_EQ(path.toStdString(), c.path ? c.path : "");
    }
}

TEST_F(Completion, UserTypesResolveAlongTheChain) {
    const auto resolved = [&](const char *path, int line) -> std::string {
        std::optional<TypeSymbol> type;
        if (!TryResolveUserDefinedType(m_analysis, editorFileName(), QString::fromUtf8(path), line,
                                       type))
            return "none";
        return type->Name.toStdString();
    };
    EXPECT_EQ(resolved("p", 18), "Player");
    // Names along the chain are matched without regard to case, and spaces around the dot are
    // ignored.
    EXPECT_EQ(resolved("P . POS", 18), "Vec");
    // Each of these ends without a user type: a field of unknown type, a String field, an Integer
    // variable, an unknown name and a chain without names.
    EXPECT_EQ(resolved("p.pos.x", 18), "none");
    EXPECT_EQ(resolved("p.name$", 18), "none");
    EXPECT_EQ(resolved("speed", 18), "none");
    EXPECT_EQ(resolved("nobody", 18), "none");
    EXPECT_EQ(resolved(" . ", 18), "none");

    std::optional<TypeSymbol> type;
    EXPECT_TRUE(TryFindTypeSymbol(*m_analysis.SemanticModel, QStringLiteral("vec"), type));
    EXPECT_EQ(type->Name, QStringLiteral("Vec"));
    // The variable still holds Vec from the search before, so the check after this one shows that
    // a failed search clears it.
    EXPECT_FALSE(TryFindTypeSymbol(*m_analysis.SemanticModel, QStringLiteral("Vector"), type));
    EXPECT_FALSE(type.has_value());
}

TEST(FormatSemanticType, NamesUserTypesAndKinds) {
    EXPECT_EQ(FormatSemanticType(eSemanticType::UserDefined, QStringLiteral("Vec")), u"Vec");
    // A user type without a name is shown as "Object", while an enum is shown as "Enum" even when
    // its name is given.
    EXPECT_EQ(FormatSemanticType(eSemanticType::UserDefined, std::nullopt), u"Object");
    EXPECT_EQ(FormatSemanticType(eSemanticType::Enum, QStringLiteral("Colour")), u"Enum");
    EXPECT_EQ(FormatSemanticType(eSemanticType::Double, std::nullopt), u"Double");
}

} // namespace
