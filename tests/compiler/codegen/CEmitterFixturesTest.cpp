#include "EmitHelpers.h"

using namespace Morvane;
using namespace Qt::StringLiterals;

// Each fixture covers a family of constructs: every statement kind, the expressions and
// coercions, the three kinds of arrays, objects, enums, every parameter form, Select and
// labels. Its unit, with the header in front, must satisfy clang as the builder runs it.
class CEmitterFixtures : public ::testing::TestWithParam<const char *> {};

TEST_P(CEmitterFixtures, UnitCompilesAgainstTheRuntimeHeader) {
    ASSERT_FALSE(findClang().isEmpty()) << "clang was not found on PATH";
    const QString path = codegenFixture(QString::fromLatin1(GetParam()));
    const QString unit = emitProgram(bindFile(path), true, path);
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "") << unit.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, CEmitterFixtures,
                         ::testing::Values("statements.mv", "expressions.mv", "arrays.mv",
                                           "objects.mv", "enums.mv", "routines.mv", "select.mv",
                                           "labels.mv"));

// The whole unit of the largest fixture is also built with the runtime and run.
TEST(CEmitterFixtureRun, StatementsProgramRunsToItsEnd) {
    const QString path = codegenFixture(u"statements.mv"_s);
    QString buildErrors;
    const ProgramRun run = buildAndRun(emitProgram(bindFile(path), true, path), buildErrors);
    ASSERT_EQ(buildErrors.toStdString(), "");
    EXPECT_EQ(run.Output.toStdString(), "hi\n");
    EXPECT_EQ(run.ExitCode, 0);
}
