// Builds that start at the same time against an out-of-date runtime library: the IDE and
// morvanec, or two test runs, share one workspace.

#include "RuntimeWorkspace.h"

#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace Morvane;
using namespace TestWorkspace;
using namespace Qt::Literals::StringLiterals;

namespace {

// Result and log of one build, kept together so that each thread can hand back both through a
// single element of a vector.
struct BuildRun {
    MorvaneBuildResult Result;
    QString Log;
};

// Runs one build with its own log, so two threads calling this at once share only the builder,
// which they use as const.
BuildRun build(const QString &source, const NativeExecutableBuilder &builder) {
    BuildRun run;
    QTextStream output(&run.Log);
    run.Result = MorvaneBuildPipeline::Build(source, &output, &builder, false, true);
    // QTextStream buffers its text, so without the flush run.Log could be returned incomplete.
    output.flush();
    return run;
}

// A failure comes back as text starting with "failed: ", so the caller's comparison with the
// expected output fails and shows what the program wrote to its error stream.
QString runProgram(const QString &executable) {
    QProcess program;
    program.start(executable, {});
    if (!program.waitForFinished(-1) || program.exitCode() != 0)
        return u"failed: "_s + QString::fromUtf8(program.readAllStandardError());
    return QString::fromUtf8(program.readAllStandardOutput());
}

class ConcurrentRuntimeRebuild : public testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingRealToolchain();
        // A non-empty text is the reason why the real tools cannot be used, and the test is then
        // skipped rather than failed.
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(m_sources.isValid());
        ASSERT_TRUE(m_workspace.isValid());
    }

    QString writeProgram(const QString &name) const {
        const QString path = m_sources.filePath(name + u".mv"_s);
        EXPECT_TRUE(writeFile(path, "DebugPrint \"Hello from " + name.toUtf8() + "\"\n"));
        return path;
    }

    // Makes the library out of date by changing one byte of one runtime part.
    void changeRuntimeSource() const {
        const QString input = m_workspace.runtimeFolder() + u"/MorvaneRuntime.CoreFile.inl"_s;
        QByteArray bytes = readFile(input);
        ASSERT_TRUE(bytes.endsWith('\n'));
        // Swapping the final line break for a blank keeps the file's size, so only the content
        // tells that the library is out of date. The check above ensures that the byte really
        // changes.
        bytes[bytes.size() - 1] = ' ';
        ASSERT_TRUE(writeFile(input, bytes));
    }

    QTemporaryDir m_sources;
    RuntimeWorkspace m_workspace;
};

TEST_F(ConcurrentRuntimeRebuild, OneBuildRebuildsTheLibraryAndTheOtherUsesIt) {
    const NativeExecutableBuilder builder = m_workspace.builder();
    // The first build leaves a current library behind, so the rebuild counted below comes from the
    // changed source and not from a missing library.
    ASSERT_TRUE(build(writeProgram(u"first"_s), builder).Result.Succeeded);
    changeRuntimeSource();

    const QStringList names{u"left"_s, u"right"_s};
    // Sized before the threads start: each one writes its own element, and the vector never
    // reallocates under them.
    std::vector<BuildRun> runs(names.size());
    // Holds both threads until the second arrives, so neither build gets a head start from thread
    // creation.
    std::latch start(names.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString source = writeProgram(names[i]);
        // i and source are copied because they change or end with each pass of the loop, while the
        // captured references outlive the threads, which are joined below.
        threads.emplace_back([&, i, source] {
            start.arrive_and_wait();
            runs[i] = build(source, builder);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    int rebuilds = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const BuildRun &run = runs[i];
        ASSERT_TRUE(run.Result.Succeeded) << run.Log.toStdString();
        EXPECT_EQ(runProgram(*run.Result.ExecutableFile), u"Hello from "_s + names[i] + u'\n');
        // Counts this line in both logs. A sum of 2 would mean that both builds compiled the
        // library, and 0 that the change went unnoticed.
        rebuilds += run.Log.count(u"Compiling runtime library"_s);
    }
    EXPECT_EQ(rebuilds, 1) << runs[0].Log.toStdString() << runs[1].Log.toStdString();

    // The library is whole, current, and nothing of the rebuild is left beside it.
    const QString library = m_workspace.runtimeLibrary();
    QProcess archiver;
    // Listing the members proves that the archive can be read and holds exactly one object.
    archiver.start(QStandardPaths::findExecutable(u"llvm-ar"_s), {u"t"_s, library});
    ASSERT_TRUE(archiver.waitForFinished(-1));
    EXPECT_EQ(archiver.exitCode(), 0) << archiver.readAllStandardError().toStdString();
    EXPECT_EQ(archiver.readAllStandardOutput(), "libMorvaneRuntime.o\n");
    EXPECT_FALSE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(
        library, NativeExecutableBuilder::GetRuntimeInputPaths(m_workspace.runtimeFolder(),
                                                               m_workspace.runtimeFolder() +
                                                                   u"/MorvaneRuntime.Linux.c"_s,
                                                               RuntimePlatform::Linux)));
    // Compares the complete file list, so a leftover temporary, lock or object file in the folder
    // fails the test.
    EXPECT_EQ(QDir(m_workspace.toolchain() + u"/lib"_s).entryList(QDir::Files),
              (QStringList{u"libMorvaneRuntime.a"_s, u"libMorvaneRuntime.a.inputs.sha256"_s}));
}

} // namespace
