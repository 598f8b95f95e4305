// Programs nested as deep as the parser takes them go through every walk of their tree, on the
// main thread and on a worker of the default thread pool, within the stacks those threads have.
// One level deeper they fail as a syntax error, which the editor shows where it is.

#include "codegen/CEmitter.h"
#include "editor/EditorAnalysisBuilder.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"
#include "syntax/SyntaxErrorException.h"

#include <QTextStream>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

const QString fileName = u"/deep.mv"_s;

QString times(QStringView text, int count) {
    return text.toString().repeated(count);
}

// A program of `count` nested forms.
struct DeepShape {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    QString (*source)(int count);
};

// Blocks opened by the opener lines, count deep, around one assignment.
QString nestedBlocks(QStringView opener, QStringView closer, int count) {
    // With count 2, opener "If x% = 1 Then" and closer "End If", this gives the first assignment,
    // two If lines, the inner assignment and two End If lines.
    return u"x% = 1\n"_s + times(opener, count) + u"x% = 2\n"_s + times(closer, count);
}

// Each level gets its own loop variable, i0%, i1% and so on, so no inner loop reuses the counter
// of an outer one.
QString forLoops(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"For i"_s + QString::number(i) + u"% = 1 To 1\n"_s;
    return text + u"DebugPrint \"deep\"\n"_s + times(u"Next\n", count);
}

// One row for each way to nest. Every source must parse at count 1, because deepestCount takes
// that as its starting point without checking it.
const DeepShape shapes[] = {
    {"If", [](int n) { return nestedBlocks(u"If x% = 1 Then\n", u"End If\n", n); }},
    {"ElseIf",
     [](int n) {
         // The next level sits in the ElseIf branch, and the closer then adds an Else branch to
         // each level on the way out.
         return nestedBlocks(u"If x% = 0 Then\nx% = 3\nElseIf x% = 1 Then\n",
                             u"Else\nx% = 4\nEnd If\n", n);
     }},
    {"While", [](int n) { return nestedBlocks(u"While x% = 0\n", u"Wend\n", n); }},
    {"For", forLoops},
    {"Select", [](int n) { return nestedBlocks(u"Select x%\nCase 1\n", u"End Select\n", n); }},
    {"Do", [](int n) { return nestedBlocks(u"Do While x% = 0\n", u"Loop\n", n); }},
    {"Repeat", [](int n) { return nestedBlocks(u"Repeat\n", u"Until x% = 1\n", n); }},
    {"Sub",
     [](int n) {
         return u"Sub S(x%)\n"_s + times(u"If x% = 1 Then\n", n) + u"DebugPrint \"deep\"\n"_s +
                times(u"End If\n", n) + u"End Sub\nS 1\n"_s;
     }},
    {"Negate", [](int n) { return u"x% = "_s + QString(n, u'-') + u"1\n"_s; }},
    {"Not", [](int n) { return u"b = "_s + times(u"Not ", n) + u"True\n"_s; }},
    {"Parentheses",
     [](int n) { return u"x% = "_s + QString(n, u'(') + u"1"_s + QString(n, u')') + u'\n'; }},
    {"FunctionCalls",
     [](int n) {
         return u"Function F%(v%)\nReturn v%\nEnd Function\nx% = "_s + times(u"F%(", n) + u"1"_s +
                QString(n, u')') + u'\n';
     }},
    {"SystemCalls",
     [](int n) { return u"x% = "_s + times(u"Abs(", n) + u"1"_s + QString(n, u')') + u'\n'; }},
    {"Indices",
     [](int n) {
         // There is one more pair of brackets than n: for n = 2 the text is a%[a%[a%[0]]], hence
         // the n + 1 closing brackets.
         return u"Dim a%(2)\nx% = a%"_s + times(u"[a%", n) + u"[0"_s + QString(n + 1, u']') + u'\n';
     }},
    {"MemberAccess",
     [](int n) {
         return u"Type T\nField q As T\nField v%\nEnd Type\nDim p As T\np = New T\nx% = p"_s +
                times(u".q", n) + u".v%\n"_s;
     }},
    {"MemberAssignment",
     [](int n) {
         return u"Type T\nField q As T\nField v%\nEnd Type\nDim p As T\np = New T\np"_s +
                times(u".q", n) + u".v% = 1\n"_s;
     }},
    {"Sum", [](int n) { return u"n% = 2\nx% = n%"_s + times(u" + n%", n - 1) + u'\n'; }},
    {"Concatenation",
     [](int n) { return u"s$ = \"a\"\nt$ = s$"_s + times(u" + s$", n - 1) + u'\n'; }},
    {"Or", [](int n) { return u"b = False\nc = b"_s + times(u" Or b", n - 1) + u'\n'; }},
};

bool isTooDeep(const QString &source) {
    try {
        Parser::Parse(SourceLineLoader::LoadFromSource(source, fileName));
        return false;
    } catch (const SyntaxErrorException &error) {
        // Another syntax error means that the shape itself is wrong. It is passed on, since
        // treating it as the depth limit would make the search settle on a false count.
        if (!error.Message().endsWith(u"syntax error: nesting is too deep"_s))
            throw;
        return true;
    }
}

// The largest count of the shape that the parser takes.
int deepestCount(const DeepShape &shape) {
    int fits = 1;
    int tooDeep = 2;
    while (!isTooDeep(shape.source(tooDeep))) {
        fits = tooDeep;
        tooDeep *= 2;
    }
    // fits is accepted and tooDeep refused throughout. With a limit of 100 the doubling stops at
    // 64 and 128, the middles are 96, 112, 104, 100, 102 and 101, and fits ends at 100.
    while (tooDeep - fits > 1) {
        const int middle = fits + (tooDeep - fits) / 2;
        (isTooDeep(shape.source(middle)) ? tooDeep : fits) = middle;
    }
    return fits;
}

enum class eThread { Main, Worker };

// Runs the work on the thread and hands back what it throws.
void runOn(eThread thread, const std::function<void()> &work) {
    if (thread == eThread::Main)
        return work();
    // Written on the worker and read here only after waitForDone, so it needs no lock.
    std::exception_ptr failure;
    // The global pool's threads keep the platform's default stack size.
    QThreadPool::globalInstance()->start([&] {
        // An exception must not leave a pool task, so it is caught here and thrown again on the
        // calling thread, where the test framework can report it.
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The task refers to work and failure by reference, so this function may not return before it
    // has ended.
    QThreadPool::globalInstance()->waitForDone();
    if (failure)
        std::rethrow_exception(failure);
}

// Each shape is paired with each thread, so a walk that fits one stack but not the other fails
// under its own test name.
class DeepNesting : public testing::TestWithParam<std::tuple<DeepShape, eThread>> {};

} // namespace

TEST_P(DeepNesting, TheDeepestTreeGoesThroughEveryWalk) {
    const auto &[shape, thread] = GetParam();
    // The limit is searched for on the calling thread; only the walks below run on the chosen one.
    const QString source = shape.source(deepestCount(shape));
    runOn(thread, [&] {
        const auto program = Parser::Parse(SourceLineLoader::LoadFromSource(source, fileName));
        const auto bound = Binder::Bind(SemanticAnalyzer::Build(program));
        QString unit;
        QTextStream writer(&unit);
        CEmitter::Emit(&writer, bound, fileName, true);
        writer.flush();
        // Shows that the emitter reached the main function, not merely that it returned.
        EXPECT_TRUE(unit.contains(u"MorvaneProgram_Main"_s));
        const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(source, fileName, QString());
        // Analyze starts again from the source text, so the editor's path is tested apart from the
        // tree built above. A null model would mean that it gave up.
        EXPECT_NE(analysis.SemanticModel, nullptr);
    });
}

// Uses the smallest refused count, and expects the parser and the editor to describe the same
// error.
TEST_P(DeepNesting, OneLevelDeeperIsASyntaxErrorWhereItGoesTooDeep) {
    const auto &[shape, thread] = GetParam();
    const QString source = shape.source(deepestCount(shape) + 1);
    runOn(thread, [&] {
        // Holds a copy of the error, because the caught object is gone once the handler ends and
        // the checks come later.
        std::optional<SyntaxErrorException> failure;
        try {
            Parser::Parse(SourceLineLoader::LoadFromSource(source, fileName));
        } catch (const SyntaxErrorException &error) {
            failure = error;
        }
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->Message().endsWith(u": syntax error: nesting is too deep"_s));
        const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(source, fileName, QString());
        EXPECT_EQ(analysis.SemanticModel, nullptr);
        // Comparing the whole vector demands exactly one diagnostic, with the message, line and
        // column of the parser's error, so follow-up errors fail the test too.
        EXPECT_EQ(*analysis.Diagnostics,
                  (std::vector<EditorDiagnostic>{{failure->Message(), failure->LineNumber(),
                                                  failure->ColumnNumber(), 0, fileName}}));
    });
}

INSTANTIATE_TEST_SUITE_P(Shapes, DeepNesting,
                         testing::Combine(testing::ValuesIn(shapes),
                                          testing::Values(eThread::Main, eThread::Worker)),
                         [](const testing::TestParamInfo<DeepNesting::ParamType> &info) {
                             // Joins both parameters, as in IfOnTheMainThread or IfOnAWorker,
                             // since the names within a suite must differ.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == eThread::Main ? "OnTheMainThread"
                                                                              : "OnAWorker");
                         });
