/*
 * Holds the shared ground of the window tests: dialogs that answer from prepared values, a fixture
 * that builds and shows a real main window, and a second one that works in a temporary folder. The
 * fixture shares ownership of the fakes with the window, so a test can change answers after the
 * window is up and read afterwards what was asked. Coroutines of the window are run to their end
 * by blocking waits, and other late effects by polling.
 */
#include "MainWindowTestSupport.h"

#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace Morvane::Testing {

// Notes the title and finishes without suspending, so the window gets its answer within the same
// call.
QCoro::Task<std::optional<QString>> FakeFolderPicker::PickFolderAsync(QWidget *, QString title) {
    titles.append(title);
    co_return answer;
}

QCoro::Task<std::vector<PickedFile>>
FakeDocumentFilePicker::OpenFilePickerAsync(QWidget *, FileOpenPickerOptions options) {
    openQuestions.push_back(options);
    // A copy: QCoro moves from a returned lvalue, and later picks give the same answer.
    co_return std::vector<PickedFile>(openAnswer);
}

QCoro::Task<std::optional<PickedFile>>
FakeDocumentFilePicker::SaveFilePickerAsync(QWidget *, FileSavePickerOptions options) {
    saveQuestions.push_back(options);
    std::optional<PickedFile> answer;
    // Answers are used up in the order they were queued. A queued empty answer cancels that one
    // save and leaves the next answer for the next question.
    if (!saveAnswers.empty()) {
        answer = saveAnswers.front();
        saveAnswers.pop_front();
    }
    co_return answer;
}

QCoro::Task<SaveChangesDialogResult> FakeSaveChangesPrompt::AskAsync(QWidget *,
                                                                     QString documentName) {
    askedAbout.append(documentName);
    // A question the test did not foresee gets this answer too, and its document name is still
    // noted above.
    SaveChangesDialogResult answer = SaveChangesDialogResult::Cancel;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    co_return answer;
}

// Takes the name from the path alone, so the file need not exist: "/work/a.mv" gives "a.mv".
PickedFile localFile(const QString &path) {
    return {path, QFileInfo(path).fileName(), {}};
}

MainWindowTest::MainWindowTest() {
    rebuildWindow({});
}

void MainWindowTest::rebuildWindow(MainWindowDialogSources sources) {
    // Only sources left unset are filled in, so a test can replace one dialog and keep the fakes
    // for the others.
    if (!sources.InstalledFontFamilies)
        sources.InstalledFontFamilies = QStringList{QStringLiteral("DejaVu Sans Mono")};
    if (!sources.ToolchainFolderPicker)
        sources.ToolchainFolderPicker = folderPicker;
    if (!sources.DocumentPicker)
        sources.DocumentPicker = documentPicker;
    if (!sources.SaveChangesPrompt)
        sources.SaveChangesPrompt = saveChangesPrompt;
    // Destroys the old window before the new one is built; assigning alone would have both alive
    // for a moment. Pointers from earlier control() calls are invalid from here on.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(std::move(sources));
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

QString MainWindowTest::output() {
    return control<QPlainTextEdit>("OutputTextBox")->toPlainText();
}

QString MainWindowTest::status() {
    return control<QLabel>("StatusTextBlock")->text();
}

// Returns at once if the status already reads the text, so set another status first when waiting
// for a repeated message.
bool MainWindowTest::waitForStatus(const QString &text) {
    return waitFor([&] { return status() == text; });
}

// Runs the event loop between checks and gives up after five seconds, returning false.
bool MainWindowTest::waitFor(const std::function<bool()> &condition) {
    return QTest::qWaitFor(condition, 5000);
}

DocumentWindowTest::DocumentWindowTest()
    : m_previousFolder(QDir::currentPath()) {
    // The base class has already built and shown the window, so only what happens from here on
    // sees the temporary folder as the current one.
    QDir::setCurrent(folder.path());
    // The tabs are the documents' alone.
    const auto helpPages = window().openHelpPages();
    for (const std::shared_ptr<MainWindow::HelpPageTab> &page : helpPages)
        QCoro::waitFor(window().CloseTabAsync(page->Tab));
    settle();
}

DocumentWindowTest::~DocumentWindowTest() {
    // Runs before the members are destroyed, so the process has left the temporary folder when
    // that folder is removed.
    QDir::setCurrent(m_previousFolder);
}

QString DocumentWindowTest::filePath(const QString &name) const {
    return QDir(folder.path()).filePath(name);
}

QString DocumentWindowTest::writeFile(const QString &name, const QByteArray &bytes) {
    const QString path = filePath(name);
    QFile file(path);
    // Text mode is not used, so the bytes reach the disk unchanged, line ends included. The file
    // is closed when the function returns.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

void DocumentWindowTest::openFiles(const QStringList &paths) {
    QCoro::waitFor(window().OpenFilesAsync(paths));
}

void DocumentWindowTest::settle() {
    // Several turns, because handling one event can queue the next. Timers that are not yet due
    // are not waited for.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

MainWindow::DocumentTab &DocumentWindowTest::currentDocument() {
    MainWindow::DocumentTab *current = window().GetCurrentDocument();
    EXPECT_NE(current, nullptr);
    return *current;
}

TextEditor &DocumentWindowTest::currentEditor() {
    return *currentDocument().Editor;
}

QStringList DocumentWindowTest::headerTexts(const MainWindow::DocumentTab &document) {
    QStringList texts;
    if (document.MainFileMark)
        texts.append(document.MainFileMark->text());
    auto *tabs = control<QTabWidget>("EditorTabControl");
    texts.append(tabs->tabText(tabs->indexOf(document.Tab)));
    return texts;
}

QString menuHeader(const QAction &item) {
    // "&New", a tab and "Ctrl+N" give "&New" here and "Ctrl+N" in shownGesture. Without a tab, the
    // whole text is the header and the gesture is empty.
    return item.text().section(u'\t', 0, 0);
}

QString shownGesture(const QAction &item) {
    return item.text().section(u'\t', 1);
}

} // namespace Morvane::Testing
