// A built program launched as the IDE launches it: its output as the Messages pane shows it.

#include "BuiltPrograms.h"
#include "DebugTestSupport.h"
#include "RuntimeWorkspace.h"

#include "debug/LaunchEnvironment.h"
#include "debug/LaunchedProgram.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one small program from source text and runs it through LaunchedProgram, gathering the
// lines and the exit notice from its two signals in a single list, so that their order and content
// can be checked together.
class LaunchedBuiltProgramTest : public BuiltProgramTest {};

TEST_F(LaunchedBuiltProgramTest, ShowsItsLinesThenTheRuntimeErrorThenItsEnd) {
    QTemporaryDir sources;
    const QString source = sources.filePath(u"hello.mv"_s);
    ASSERT_TRUE(TestWorkspace::writeFile(source, "DebugPrint \"a\"\n"
                                                 "DebugPrint \"\"\n"
                                                 "DebugPrint \"   \"\n"
                                                 "DebugPrint \"b\"\n"
                                                 "Dim values%(2)\n"
                                                 "i% = 5\n"
                                                 "values[i] = 1\n"));
    const QString executable = buildCopyOf(source);
    ASSERT_FALSE(executable.isEmpty());

    LaunchedProgram program(executable, launchEnvironment(headlessEnvironment(), QString()));
    QStringList shown;
    QObject::connect(&program, &LaunchedProgram::outputLines,
                     [&](const QStringList &lines) { shown += lines; });
    // The exit notice goes into the same list as the output, so finding it last shows that no
    // output line arrived after it.
    QObject::connect(&program, &LaunchedProgram::exited,
                     [&] { shown.append(program.fileName() + u" exited."_s); });
    program.start();
    // The four entries are a, b, the error and the exit notice.
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 4; }));
    EXPECT_EQ(shown.last(), u"hello exited."_s);
    // The two streams interleave as their bytes arrive; each keeps its own order.
    shown.removeLast();
    const QStringList errors = shown.filter(QRegularExpression(u"^stderr: "_s));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"stderr: "_s + m_source + u":7:1: runtime error: index 5 "_s))
        << errors[0].toStdString();
    // With the error taken out, what remains is standard output in its own order, wherever the
    // error had landed.
    shown.removeOne(errors[0]);
    EXPECT_EQ(shown, (QStringList{u"a"_s, u"b"_s}));
}

} // namespace
