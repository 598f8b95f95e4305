#include "ProgramWindowTestSupport.h"

#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::BuiltProgramWindowTest;
using Testing::localFile;

// Four lines of output, two of them blank, then a failed index check on line 6.
const QByteArray printingProgram = "DebugPrint(\"a\")\n"
                                   "DebugPrint(\"\")\n"
                                   "DebugPrint(\"   \")\n"
                                   "DebugPrint(\"b\")\n"
                                   "Dim values(3) As Integer\n"
                                   "values[5] = 1\n";

// Stops at its first line, so a build of it ends quickly and leaves the sources as saved.
const QByteArray failingProgram = "Wend\n";

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RunCommands : public BuiltProgramWindowTest {
protected:
    static void typeInto(MainWindow::DocumentTab &document, const QString &text) {
        QTextCursor end(document.Editor->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    }
    bool programButtonsIdle() {
        return control<QPushButton>("RunProgramButton")->isEnabled() &&
               !control<QPushButton>("StopProgramButton")->isEnabled();
    }
};

TEST_F(RunCommands, F5BuildsRunsAndShowsTheProgramsOutputAndItsEnd) {
    const QString source = writeFile(u"hello.mv"_s, printingProgram);
    openFiles({source});

    pressWindowKey(Qt::Key_F5);
    EXPECT_EQ(output(), u"Build started for hello.mv."_s) << "the pane is cleared first";
    EXPECT_EQ(status(), u"Building..."_s);
    EXPECT_FALSE(control<QPushButton>("RunProgramButton")->isEnabled());
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s)) << output().toStdString();

    const QStringList lines = outputLines();
    const QString executable = filePath(u"hello"_s);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), u"Build started for hello.mv."_s);
    EXPECT_EQ(lines[1], u"Loading '"_s + source + u"'..."_s);
    const qsizetype built = lines.indexOf(u"Build succeeded: "_s + executable);
    ASSERT_GT(built, 1) << output().toStdString();
    EXPECT_EQ(lines.mid(built + 1),
              (QStringList{u"Launched hello."_s, u"a"_s, u"b"_s,
                           u"stderr: "_s + source +
                               u":6:1: runtime error: index 5 is out of range for dimension 0 "
                               "of array 'values' with length 3"_s,
                           u"hello exited."_s}));
    EXPECT_TRUE(programButtonsIdle());
}

TEST_F(RunCommands, SavingBeforeABuildFollowsSaveOnRunAndStopsAtACancelledSaveAs) {
    const QString edited = u"' edited\n"_s;
    const struct {
        const char *name;
        bool saveOnRun;
        bool debug;
        bool untitledFirst;  // an untitled document opened before the two files
        bool executionDirty; // the execution document main.mv has unsaved changes
        bool otherDirty;     // the other file other.mv has unsaved changes
        bool saveAsAnswered; // the untitled document's Save As gives a file
        bool mainSaved, otherSaved, untitledSaved;
        QString outcome;
    } cases[] = {
        {"SaveOnRun saves every dirty document", true, false, false, true, true, false, true, true,
         false, u"Build failed."_s},
        {"without SaveOnRun only the execution document", false, false, false, true, true, false,
         true, false, false, u"Build failed."_s},
        {"without SaveOnRun a clean execution document saves nothing", false, false, false, false,
         true, false, false, false, false, u"Build failed."_s},
        {"SaveOnRun saves an untitled document through Save As", true, false, true, true, false,
         true, true, false, true, u"Build failed."_s},
        {"a cancelled Save As stops the walk", true, false, true, true, true, false, false, false,
         false, u"Run canceled."_s},
        {"a cancelled Save As stops a debug run", true, true, true, true, false, false, false,
         false, false, u"Debug canceled."_s},
        {"without SaveOnRun an untitled document is not asked about", false, false, true, true,
         false, false, true, false, false, u"Build failed."_s},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        rebuildWindow({});
        setSaveOnRun(run.saveOnRun);
        const QString main = writeFile(u"main.mv"_s, failingProgram);
        const QString other = writeFile(u"other.mv"_s, failingProgram);
        const QString saved = filePath(u"saved.mv"_s);
        QFile::remove(saved);
        documentPicker->saveAnswers.clear();
        documentPicker->saveAnswers.push_back(run.saveAsAnswered ? std::optional(localFile(saved))
                                                                 : std::nullopt);
        if (run.untitledFirst) {
            window().NewFile_Click();
            typeInto(currentDocument(), edited);
        }
        openFiles({main, other});
        MainWindow::DocumentTab *mainDocument = window().FindDocumentByPath(main);
        ASSERT_NE(mainDocument, nullptr);
        window().ToggleMainDocument(*mainDocument);
        if (run.executionDirty)
            typeInto(*mainDocument, edited);
        if (run.otherDirty)
            typeInto(*window().FindDocumentByPath(other), edited);

        if (run.debug)
            window().DebugProgram_Click();
        else
            window().RunProgram_Click();
        ASSERT_TRUE(waitForStatusLong(run.outcome)) << status().toStdString();

        const QByteArray changed = failingProgram + edited.toUtf8();
        EXPECT_EQ(readFile(main), run.mainSaved ? changed : failingProgram);
        EXPECT_EQ(readFile(other), run.otherSaved ? changed : failingProgram);
        EXPECT_EQ(QFile::exists(saved), run.untitledSaved);
        if (run.outcome.endsWith(u"canceled."_s))
            EXPECT_EQ(output(), run.outcome);
        else
            EXPECT_TRUE(outputLines().contains(u"Build started for main.mv."_s));
        EXPECT_TRUE(programButtonsIdle());
        QFile::remove(main);
        QFile::remove(other);
    }
}

TEST_F(RunCommands, ABuildErrorInAnImportedFileOpensItWithTheCaretAtTheError) {
    const QString main = writeFile(u"main.mv"_s, "Import \"lib.mv\"\nDebugPrint(\"x\")\n");
    writeFile(u"lib.mv"_s, "' one\n' two\n' three\n' four\n' five\n' six\n  Wend\n");
    openFiles({main});

    pressWindowKey(Qt::Key_F5);
    ASSERT_TRUE(waitForStatusLong(u"Build failed."_s));
    ASSERT_TRUE(waitFor([&] { return currentDocument().Name == u"lib.mv"_s; }));
    const QTextCursor caret = currentEditor().textCursor();
    EXPECT_EQ(caret.blockNumber() + 1, 7);
    EXPECT_EQ(caret.positionInBlock() + 1, 3);
    const QStringList lines = outputLines();
    EXPECT_EQ(lines.last(), u"Opened lib.mv."_s);
    EXPECT_TRUE(lines.contains(u"Error: "_s + filePath(u"lib.mv"_s) +
                               u":7:3: syntax error: unexpected 'Wend'"_s))
        << output().toStdString();
    EXPECT_TRUE(programButtonsIdle());
}

TEST_F(RunCommands, ABuildFailureWithoutAPlaceMovesNothing) {
    const QString source = writeFile(u"hello.mv"_s, "DebugPrint(\"x\")\n");
    // The executable cannot be written where a folder of its name stands.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"hello"_s));
    openFiles({source});
    currentEditor().setCaretOffset(3);

    pressWindowKey(Qt::Key_F5);
    ASSERT_TRUE(waitForStatusLong(u"Build failed."_s));
    settle();
    EXPECT_EQ(currentDocument().Name, u"hello.mv"_s);
    EXPECT_EQ(currentEditor().textCursor().position(), 3);
    EXPECT_TRUE(outputLines().last().startsWith(u"Error: "_s)) << output().toStdString();
    EXPECT_EQ(window().openDocuments().size(), 1u);
}

TEST_F(RunCommands, RequestsWithoutADocumentOrWhileBusyAreDropped) {
    const QString before = output();
    window().RunProgram_Click();
    window().DebugProgram_Click();
    settle();
    EXPECT_EQ(output(), before) << "no document: nothing happens";

    const QString source = writeFile(u"hello.mv"_s, "DebugPrint(\"x\")\n");
    openFiles({source});
    window().RunProgram_Click();
    const QString building = output();
    window().RunProgram_Click();
    window().DebugProgram_Click();
    EXPECT_EQ(output(), building) << "a second request during the build is dropped";
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s));
}

} // namespace
} // namespace Morvane
