#include "MainWindowTestSupport.h"

#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;
using Testing::localFile;
using Testing::readBytes;

// Wraps the menu actions and the output log. The save helpers also settle the window, so a test
// can check the outcome as soon as they return.
class Documents : public DocumentWindowTest {
protected:
    void newFile() { control<QAction>("NewFileMenuItem")->trigger(); }
    void saveAs() {
        control<QAction>("SaveFileAsMenuItem")->trigger();
        settle();
    }
    void save() {
        control<QAction>("SaveFileMenuItem")->trigger();
        settle();
    }
    QStringList outputLines() { return output().split(u'\n'); }
    // Splitting gives at least one element even for empty output, so last() has something to
    // return.
    QString lastOutputLine() { return outputLines().last(); }
    QTabWidget *tabs() { return control<QTabWidget>("EditorTabControl"); }
    // Types the text, a line feed as Enter.
    void typeText(const QString &text) {
        // Two lines give one Enter between them and none at the end, so the text typed matches the
        // string given.
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(&currentEditor(), Qt::Key_Return);
            QTest::keyClicks(&currentEditor(), lines[i]);
        }
    }
};

// A number counts as taken when a file in the folder or an open document has that name.
TEST_F(Documents, NewNamesTheFirstFreeUntitledNumber) {
    // This file exists on disk without being open, so the first new document becomes untitled2 and
    // the next one untitled3.
    writeFile(u"untitled1.mv"_s, "");
    newFile();
    MainWindow::DocumentTab &first = currentDocument();
    EXPECT_EQ(first.Name, u"untitled2.mv"_s);
    EXPECT_EQ(headerTexts(first), QStringList{u"untitled2.mv*"_s});
    EXPECT_EQ(control<QLabel>("DocumentStateTextBlock")->text(), u"untitled2.mv*"_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - untitled2.mv*"_s);
    EXPECT_EQ(lastOutputLine(), u"Created a new Morvane document."_s);
    EXPECT_EQ(status(), u"New document created."_s);
    EXPECT_TRUE(first.IsDirty);
    EXPECT_FALSE(first.FilePath);

    newFile();
    EXPECT_EQ(currentDocument().Name, u"untitled3.mv"_s);
    // A new document is dirty from the start, so closing it asks; without this answer the close
    // would not go through as a discard.
    saveChangesPrompt->answers = {SaveChangesDialogResult::Discard};
    // The coroutine is given a shared pointer, so the document stays alive while it is being
    // closed.
    QCoro::waitFor(window().CloseDocumentAsync(first.shared_from_this()));
    EXPECT_EQ(lastOutputLine(), u"Closed untitled2.mv."_s);
    EXPECT_EQ(status(), u"Document closed."_s);
    newFile();
    // Closing untitled2 has freed its number, and the lowest free one is taken again, not
    // untitled4.
    EXPECT_EQ(currentDocument().Name, u"untitled2.mv"_s);
    EXPECT_EQ(window().openDocuments().size(), 2u);
}

TEST_F(Documents, ClosingADirtyTabAsksFirst) {
    newFile();
    MainWindow::DocumentTab &document = currentDocument();
    // Kept so that the tab can be looked up by address after the close, when the document can no
    // longer be asked for it.
    QWidget *tab = document.Tab;
    // The close button is a widget placed on the right side of the tab, and the cast gives null if
    // it is of another kind.
    auto *closeButton = qobject_cast<QAbstractButton *>(
        tabs()->tabBar()->tabButton(tabs()->indexOf(tab), QTabBar::RightSide));
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(closeButton->text(), u"\u00d7"_s);

    // Save, then a cancelled Save As: the tab stays.
    saveChangesPrompt->answers = {SaveChangesDialogResult::Save};
    QTest::mouseClick(closeButton, Qt::LeftButton);
    settle();
    EXPECT_EQ(saveChangesPrompt->askedAbout, QStringList{u"untitled1.mv"_s});
    EXPECT_EQ(documentPicker->saveQuestions.size(), 1u);
    EXPECT_EQ(status(), u"Save As canceled."_s);
    EXPECT_TRUE(window().isDocumentOpen(document));

    saveChangesPrompt->answers = {SaveChangesDialogResult::Cancel};
    QTest::mouseClick(closeButton, Qt::LeftButton);
    settle();
    EXPECT_TRUE(window().isDocumentOpen(document));

    saveChangesPrompt->answers = {SaveChangesDialogResult::Discard};
    QTest::mouseClick(closeButton, Qt::LeftButton);
    settle();
    EXPECT_TRUE(window().openDocuments().empty());
    // The pointer is just compared here, not followed, as the widget may already be deleted.
    EXPECT_EQ(tabs()->indexOf(tab), -1);
    EXPECT_EQ(status(), u"Document closed."_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE"_s);
}

TEST_F(Documents, ClosingTheWindowAsksForEveryDirtyDocument) {
    // Closing the last window would otherwise ask the whole test application to quit. The guard
    // puts the setting back on every way out of the test.
    qApp->setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([] { qApp->setQuitOnLastWindowClosed(true); });
    // The clean document must not appear among the questions below.
    const QString clean = writeFile(u"clean.mv"_s, "Cls\n");
    openFiles({clean});
    newFile();
    newFile();

    // The first document is discarded and the second cancelled. Cancelling stops the whole close,
    // and the discarded document stays open too: the next round asks about untitled1 again.
    saveChangesPrompt->answers = {SaveChangesDialogResult::Discard,
                                  SaveChangesDialogResult::Cancel};
    window().close();
    settle();
    EXPECT_EQ(saveChangesPrompt->askedAbout, (QStringList{u"untitled1.mv"_s, u"untitled2.mv"_s}));
    EXPECT_TRUE(window().isVisible());

    // Save, then a cancelled Save As, keeps the window too.
    saveChangesPrompt->askedAbout.clear();
    saveChangesPrompt->answers = {SaveChangesDialogResult::Save};
    control<QAction>("exitMenuItem")->trigger();
    settle();
    EXPECT_EQ(saveChangesPrompt->askedAbout, QStringList{u"untitled1.mv"_s});
    EXPECT_TRUE(window().isVisible());

    saveChangesPrompt->answers = {SaveChangesDialogResult::Discard,
                                  SaveChangesDialogResult::Discard};
    window().close();
    settle();
    EXPECT_FALSE(window().isVisible());
}

// Saving strips spaces and tabs from line ends in the file and in the editor alike, and a single
// undo brings them back.
TEST_F(Documents, SaveAsWritesTrimmedTextWithoutAMarkAsOneUndoStep) {
    newFile();
    typeText(u"Cls  \nDebugPrint 1\t"_s);
    const QString path = filePath(u"game.mv"_s);
    documentPicker->saveAnswers = {localFile(path)};
    saveAs();

    ASSERT_EQ(documentPicker->saveQuestions.size(), 1u);
    // Refers to the entry inside the recorded list, so it must not be used after another question
    // is added.
    const FileSavePickerOptions &asked = documentPicker->saveQuestions.front();
    EXPECT_EQ(asked.Title, u"Save Morvane Source"_s);
    EXPECT_EQ(asked.SuggestedFileName, u"untitled1.mv"_s);
    EXPECT_EQ(asked.DefaultExtension, u"mv"_s);
    EXPECT_TRUE(asked.ShowOverwritePrompt);
    ASSERT_EQ(asked.FileTypeChoices.size(), 2u);
    EXPECT_EQ(asked.FileTypeChoices[0], (FilePickerFileType{u"Morvane Source"_s, {u"*.mv"_s}}));
    EXPECT_EQ(asked.FileTypeChoices[1], (FilePickerFileType{u"Text Files"_s, {u"*.txt"_s}}));

    // Comparing the whole file also shows that no byte order mark and no final line feed were
    // added.
    EXPECT_EQ(readBytes(path), QByteArray("Cls\nDebugPrint 1"));
    MainWindow::DocumentTab &document = currentDocument();
    EXPECT_EQ(document.Name, u"game.mv"_s);
    EXPECT_EQ(document.FilePath, path);
    EXPECT_EQ(currentEditor().text(), u"Cls\nDebugPrint 1"_s);
    EXPECT_EQ(headerTexts(document), QStringList{u"game.mv"_s});
    EXPECT_EQ(lastOutputLine(), u"Saved game.mv."_s);
    EXPECT_EQ(status(), u"Document saved."_s);

    // The saved state is the trimmed text. Undoing the trim therefore leaves it and shows the
    // star, and redoing it returns there and clears the star.
    QTest::keyClick(&currentEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(currentEditor().text(), u"Cls  \nDebugPrint 1\t"_s);
    EXPECT_EQ(headerTexts(document), QStringList{u"game.mv*"_s});
    QTest::keyClick(&currentEditor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(headerTexts(document), QStringList{u"game.mv"_s});
}

// The write must succeed before the name, the path, the dirty flag or the text change, so a
// failure leaves the document as it was.
TEST_F(Documents, AFailedWriteChangesNothing) {
    const QString path = writeFile(u"kept.mv"_s, "Cls  \n");
    openFiles({path});
    typeText(u"x"_s);
    MainWindow::DocumentTab &document = currentDocument();
    // The folder does not exist, so the write fails; saving must not create it either.
    documentPicker->saveAnswers = {localFile(filePath(u"missing/folder/new.mv"_s))};
    saveAs();

    EXPECT_TRUE(lastOutputLine().startsWith(u"Save failed: "_s)) << lastOutputLine().toStdString();
    EXPECT_EQ(status(), u"Save failed."_s);
    EXPECT_EQ(document.Name, u"kept.mv"_s);
    EXPECT_EQ(document.FilePath, path);
    EXPECT_TRUE(document.IsDirty);
    // The two trailing spaces are still there: trimming for the file does not reach the editor
    // when the write fails.
    EXPECT_EQ(currentEditor().text(), u"xCls  \n"_s);
    EXPECT_EQ(readBytes(path), QByteArray("Cls  \n"));
    EXPECT_FALSE(QFileInfo::exists(filePath(u"missing"_s)));
}

// The editor holds line feeds alone, so the line end has to be remembered from loading and put
// back on saving.
TEST_F(Documents, SavingKeepsTheLoadedLineEnd) {
    const struct {
        const char *name;
        QByteArray before;
        // A file that used CRLF gets CRLF back. The mixed file, whose first line ends in a plain
        // line feed, is written with line feeds throughout, and a file without a line end gains
        // none. Trailing spaces go in each case, as with "End " in the first.
        QByteArray after;
    } files[] = {
        {"crlf.mv", "Cls\r\nEnd \r\n", "xCls\r\nEnd\r\n"},
        {"lf.mv", "Cls\nEnd\n", "xCls\nEnd\n"},
        {"mixed.mv", "Cls\nEnd\r\n", "xCls\nEnd\n"},
        {"none.mv", "Cls", "xCls"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const QString path = writeFile(QString::fromLatin1(file.name), file.before);
        openFiles({path});
        EXPECT_FALSE(currentEditor().text().contains(u'\r'));
        currentEditor().setCaretOffset(0);
        typeText(u"x"_s);
        save();
        EXPECT_EQ(readBytes(path), file.after);
    }
}

// Replacing the path with a new file would turn the link into a plain file and could lose the
// mode, so both are checked after the save.
TEST_F(Documents, SavingWritesThroughALinkAndKeepsTheMode) {
    const QString target = writeFile(u"real.mv"_s, "Cls\n");
    // Sets mode 741, an unusual mix that a newly created file would hardly get by default.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ExeOther);
    // Read back instead of reusing the flags above, because Qt can also report flags for the
    // current user.
    const QFileDevice::Permissions mode = QFileInfo(target).permissions();
    const QString link = filePath(u"link.mv"_s);
    // The link's target is a relative name, which the system resolves from the folder of the link.
    ASSERT_TRUE(QFile::link(u"real.mv"_s, link));
    openFiles({link});
    currentEditor().setCaretOffset(0);
    typeText(u"x"_s);
    save();

    EXPECT_EQ(status(), u"Document saved."_s);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("xCls\n"));
    EXPECT_EQ(QFileInfo(target).permissions(), mode);
    // The document keeps the path it was opened by, not the path of the target.
    EXPECT_EQ(currentDocument().FilePath, link);
}

// A byte order mark chooses the encoding and is left out of the text; without one the bytes are
// read as UTF-8.
TEST_F(Documents, ReadingHonoursMarksAndReplacesBadBytes) {
    const struct {
        const char *name;
        // The UTF-16 and UTF-32 rows give the length 8, since a plain C string would end at its
        // first zero byte. Literals are split after a hex escape where the next letter, such as C
        // or b, would be read as another hex digit.
        QByteArray bytes;
        // The UTF-32 mark FF FE 00 00 starts with the UTF-16 mark FF FE, so the longer one has to
        // be tested first. Read as UTF-16, that row would give a zero character, C and another
        // zero character instead of a single C.
        QString text;
    } files[] = {
        {"plain.mv", "Cls\n", u"Cls\n"_s},
        {"utf8mark.mv",
         "\xEF\xBB\xBF"
         "Cls \xC3\xA9",
         u"Cls \u00e9"_s},
        {"utf16le.mv",
         QByteArray("\xFF\xFE"
                    "C\0l\0s\0",
                    8),
         u"Cls"_s},
        {"utf16be.mv", QByteArray("\xFE\xFF\0C\0l\0s", 8), u"Cls"_s},
        {"utf32le.mv",
         QByteArray("\xFF\xFE\0\0"
                    "C\0\0\0",
                    8),
         u"C"_s},
        {"bad.mv",
         "a\xFF"
         "b",
         u"a\ufffdb"_s},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        openFiles({writeFile(QString::fromLatin1(file.name), file.bytes)});
        EXPECT_EQ(currentDocument().Name, QString::fromLatin1(file.name));
        EXPECT_EQ(currentEditor().text(), file.text);
        // Dropping a mark or replacing a bad byte does not count as an edit.
        EXPECT_FALSE(currentDocument().IsDirty);
    }
}

TEST_F(Documents, AFileThatCannotBeReadOpensNoTab) {
    // A missing file and a folder fail separately, and the first failure does not stop the second
    // path from being tried.
    openFiles({filePath(u"absent.mv"_s), folder.path()});
    EXPECT_TRUE(window().openDocuments().empty());
    const QStringList lines = outputLines();
    // The checks below index from the end, so at least two lines must exist.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(u"Open failed: "_s));
    EXPECT_TRUE(lines.last().startsWith(u"Open failed: "_s));
    EXPECT_EQ(status(), u"Open failed."_s);
}

TEST_F(Documents, LaunchPathsOpenOnceEach) {
    const QString a = writeFile(u"a.mv"_s, "Cls\n");
    const QString b = writeFile(u"b.txt"_s, "notes\n");
    // The relative and the full path name the same file and give one tab, and the blank entry is
    // skipped without a message.
    openFiles({u"a.mv"_s, a, u" "_s, b});
    ASSERT_EQ(window().openDocuments().size(), 2u);
    EXPECT_EQ(currentDocument().Name, u"b.txt"_s);
    EXPECT_EQ(status(), u"Files opened."_s);
    EXPECT_EQ(window().openDocuments().front()->FilePath, a);
    EXPECT_TRUE(output().endsWith(u"Opened a.mv.\nOpened b.txt."_s));

    // An open path is found again and nothing is read.
    writeFile(u"a.mv"_s, "changed on disk\n");
    openFiles({a});
    EXPECT_EQ(window().openDocuments().size(), 2u);
    EXPECT_EQ(currentDocument().Name, u"a.mv"_s);
    EXPECT_EQ(currentEditor().text(), u"Cls\n"_s);
    EXPECT_EQ(status(), u"File opened."_s);
    // Paths compare as the file system does.
    writeFile(u"A.MV"_s, "Print\n");
    openFiles({filePath(u"A.MV"_s)});
    EXPECT_EQ(window().openDocuments().size(), 3u);
}

TEST_F(Documents, OpenAsksThePickerForSourceAndTextFiles) {
    documentPicker->canOpen = false;
    control<QAction>("OpenFileMenuItem")->trigger();
    settle();
    EXPECT_EQ(lastOutputLine(), u"Open is not available in this environment."_s);
    EXPECT_EQ(status(), u"Open unavailable."_s);

    documentPicker->canOpen = true;
    control<QAction>("OpenFileMenuItem")->trigger();
    settle();
    // No answer has been set for the picker yet, which counts as cancelling.
    EXPECT_EQ(status(), u"Open canceled."_s);
    // One question, not two: the earlier attempt without picker support did not get as far as
    // asking.
    ASSERT_EQ(documentPicker->openQuestions.size(), 1u);
    const FileOpenPickerOptions &asked = documentPicker->openQuestions.front();
    EXPECT_EQ(asked.Title, u"Open Source or Text File"_s);
    EXPECT_TRUE(asked.AllowMultiple);
    ASSERT_EQ(asked.FileTypeFilter.size(), 2u);
    EXPECT_EQ(asked.FileTypeFilter[0].Name, u"Morvane Source"_s);
    EXPECT_EQ(asked.FileTypeFilter[1].Name, u"Text Files"_s);

    const QString a = writeFile(u"a.mv"_s, "Cls\n");
    // A picked file without a local path supplies a function that makes a device to read from. The
    // mark at the start of its data must not show in the text.
    PickedFile remote{std::nullopt, u"remote.txt"_s, [] {
                          auto buffer = std::make_unique<QBuffer>();
                          buffer->setData("\xEF\xBB\xBFnotes");
                          return std::unique_ptr<QIODevice>(std::move(buffer));
                      }};
    // The middle file fails, and the one after it must still open.
    documentPicker->openAnswer = {localFile(a), localFile(filePath(u"absent.mv"_s)), remote};
    control<QAction>("OpenFileMenuItem")->trigger();
    // Reading runs on a pool thread, so the test waits for the final status before it looks at the
    // documents.
    EXPECT_TRUE(waitForStatus(u"Files opened."_s));
    ASSERT_EQ(window().openDocuments().size(), 2u);
    EXPECT_TRUE(output().contains(u"Opened a.mv.\nOpen failed: "_s));
    MainWindow::DocumentTab &picked = currentDocument();
    EXPECT_EQ(picked.Name, u"remote.txt"_s);
    // Without a path the document keeps just the picked name.
    EXPECT_FALSE(picked.FilePath);
    EXPECT_EQ(picked.Editor->text(), u"notes"_s);

    // Picking an open file selects it.
    documentPicker->openAnswer = {localFile(a)};
    control<QAction>("OpenFileMenuItem")->trigger();
    EXPECT_TRUE(waitForStatus(u"File opened."_s));
    EXPECT_EQ(currentDocument().Name, u"a.mv"_s);
    EXPECT_EQ(window().openDocuments().size(), 2u);

    // Two picks of one file, both read before either opens it, give one tab.
    const QString b = writeFile(u"b.mv"_s, "Print\n");
    documentPicker->openAnswer = {localFile(b)};
    QThreadPool &pool = *QThreadPool::globalInstance();
    // Read before the limit is lowered, so the guard can give the shared pool its old size back.
    const int threads = pool.maxThreadCount();
    const auto restoreThreads = qScopeGuard([&] { pool.setMaxThreadCount(threads); });
    // The pool's only thread is held, so both reads wait until both picks have asked.
    pool.setMaxThreadCount(1);
    QSemaphore held;
    // This task occupies the single thread until the semaphore is released below.
    pool.start([&] { held.acquire(); });
    control<QAction>("OpenFileMenuItem")->trigger();
    control<QAction>("OpenFileMenuItem")->trigger();
    held.release();
    // The reads are finished once this returns, but opening the tabs happens on the main thread,
    // which settle() lets run.
    pool.waitForDone();
    settle();
    EXPECT_EQ(window().openDocuments().size(), 3u);
    // The second result finds the file already open, so it selects that tab and logs no second
    // opening.
    EXPECT_EQ(output().count(u"Opened b.mv."_s), 1);
    EXPECT_EQ(currentDocument().Name, u"b.mv"_s);
}

TEST_F(Documents, SaveAsReportsAnUnavailableOrRemoteLocation) {
    newFile();
    documentPicker->canSave = false;
    saveAs();
    EXPECT_EQ(lastOutputLine(), u"Save As is not available in this environment."_s);
    EXPECT_EQ(status(), u"Save As unavailable."_s);

    documentPicker->canSave = true;
    // The picked place has a name but no local path, so there is nowhere to write and the document
    // stays dirty.
    documentPicker->saveAnswers = {PickedFile{std::nullopt, u"far.mv"_s, {}}};
    saveAs();
    EXPECT_EQ(lastOutputLine(), u"Save As failed: selected location is not a local file."_s);
    EXPECT_EQ(status(), u"Save As failed."_s);
    EXPECT_TRUE(currentDocument().IsDirty);
}

// The kind of the document decides the title, the default extension and which file type is listed
// first.
TEST_F(Documents, SaveAsOfATextDocumentOffersTextFirst) {
    openFiles({writeFile(u"notes.txt"_s, "a\n")});
    saveAs();
    ASSERT_EQ(documentPicker->saveQuestions.size(), 1u);
    const FileSavePickerOptions &asked = documentPicker->saveQuestions.front();
    EXPECT_EQ(asked.Title, u"Save Text File"_s);
    EXPECT_EQ(asked.DefaultExtension, u"txt"_s);
    EXPECT_EQ(asked.FileTypeChoices.front().Name, u"Text Files"_s);
}

// The name alone decides the kind: .mv in either case, no extension, or a bare final dot means
// code, while another extension means text.
TEST_F(Documents, KindsAndDisplayNames) {
    const struct {
        const char *name;
        bool isCode;
    } names[] = {{"a.mv", true},  {"A.MV", true},       {"noextension", true},
                 {"ends.", true}, {"notes.txt", false}, {"data.json", false}};
    for (const auto &entry : names) {
        SCOPED_TRACE(entry.name);
        // Created without a path, each document counts as unsaved, which is why its display name
        // ends in a star.
        MainWindow::DocumentTab &document =
            window().CreateDocumentTab(QString::fromLatin1(entry.name), std::nullopt, {});
        EXPECT_EQ(MainWindow::IsCodeDocument(document), entry.isCode);
        EXPECT_EQ(MainWindow::GetDisplayDocumentName(document),
                  QString::fromLatin1(entry.name) + u'*');
    }
}

// Lines and columns count from 1, while positionInBlock counts from 0, so column 7 is position 6.
TEST_F(Documents, NavigationOpensTheFileAndPlacesTheCaret) {
    const QString path = writeFile(u"nav.mv"_s, "Cls\nDebugPrint 1\nEnd\n");
    QCoro::waitFor(window().NavigateToLocationAsync(path, 2, 7));
    ASSERT_EQ(currentDocument().FilePath, path);
    EXPECT_EQ(currentEditor().caretLine(), 2);
    EXPECT_EQ(currentEditor().textCursor().positionInBlock(), 6);
    // Beyond the text the caret stays inside it.
    QCoro::waitFor(window().NavigateToLocationAsync(path, 99, 99));
    EXPECT_EQ(currentEditor().caretLine(), 4);
}

} // namespace
} // namespace Morvane
