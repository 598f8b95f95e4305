// Expressions of 5,000 operands of one operator, built with the real toolchain and run. One
// bracket per operand would take clang far past the 256 nested brackets it accepts.

#include "BuiltPrograms.h"

#include <gtest/gtest.h>

using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

class LongExpressions : public BuiltProgramTest {};

QString chain(const QString &first, const QString &next, int operands) {
    return first + next.repeated(operands - 1);
}

} // namespace

TEST_F(LongExpressions, ChainsOfFiveThousandOperandsBuildAndRun) {
    constexpr int operands = 5000;
    const QStringList source{
        u"n% = 2"_s,
        u"total% = "_s + chain(u"n%"_s, u" + n%"_s, operands),
        u"DebugPrint Str(total%)"_s,
        u"x# = 0.5"_s,
        u"rest# = "_s + chain(u"10000"_s, u" - x#"_s, operands),
        u"DebugPrint Str(rest#)"_s,
        u"t$ = "_s + chain(u"\"ab\""_s, u" + \"ab\""_s, operands),
        u"DebugPrint Str(StringLen(t$))"_s,
        u"f = False"_s,
        u"If "_s + chain(u"f"_s, u" Or f"_s, operands - 1) + u" Or True Then"_s,
        u"    DebugPrint \"or\""_s,
        u"End If"_s,
    };
    writeIntoFolder(u"Long.mv"_s, source.join(u'\n').toUtf8());
    const QString executable = buildCopyOf(m_folder.filePath(u"Long.mv"_s));
    ASSERT_FALSE(executable.isEmpty());
    const ProgramRun result = run(executable);
    EXPECT_EQ(result.Output.toStdString(), "10000\n7500.5\n10000\nor\n");
    EXPECT_EQ(result.Errors.toStdString(), "");
    EXPECT_EQ(result.ExitCode, 0);
}
