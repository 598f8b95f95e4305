// Every name.mv here (not in the subfolders, which have tests of their own) is built with the real
// toolchain and run in a folder of its own. Its standard output must equal name.expected. A program
// that ends in a runtime error has name.stderr, its whole standard error with "{source}" for the
// path of the built source, and must exit with code 1; every other program exits with 0 and writes
// no error.

#include "BuiltPrograms.h"
#include "RuntimeWorkspace.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace TestWorkspace;
using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<std::string> programNames() {
    std::vector<std::string> names;
    for (const QString &file : QDir(programsFolder()).entryList({u"*.mv"_s}, QDir::Files))
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    return names;
}

class Program : public BuiltProgramTest, public testing::WithParamInterface<std::string> {
protected:
    // Builds the program in a folder of its own and runs it there.
    ProgramRun buildAndRun(const QString &name) {
        const QString executable = build(name);
        return executable.isEmpty() ? ProgramRun{} : run(executable);
    }
};

TEST_P(Program, PrintsWhatIsExpected) {
    const QString name = QString::fromStdString(GetParam());
    const ProgramRun result = buildAndRun(name);
    const QString base = programsFolder() + u'/' + name;
    EXPECT_EQ(result.Output.toStdString(), readFile(base + u".expected"_s).toStdString());
    const QString errorsFile = base + u".stderr"_s;
    if (QFileInfo::exists(errorsFile)) {
        const QByteArray errors = readFile(errorsFile).replace("{source}", m_source.toUtf8());
        EXPECT_EQ(result.Errors.toStdString(), errors.toStdString());
        EXPECT_EQ(result.ExitCode, 1);
    } else {
        EXPECT_EQ(result.Errors.toStdString(), std::string());
        EXPECT_EQ(result.ExitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Program, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace
