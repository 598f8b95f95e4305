#pragma once

#include "ThemeTestSupport.h"

#include "app/FolderPicker.h"
#include "workbench/DocumentFilePicker.h"
#include "workbench/MainWindow.h"
#include "workbench/SaveChangesPrompt.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QDialog;

namespace Morvane::Testing {

// A folder picker that answers with a folder given in advance, or with nothing.
class FakeFolderPicker final : public FolderPicker {
public:
    bool CanPickFolders() const override { return canPick; }
    QCoro::Task<std::optional<QString>> PickFolderAsync(QWidget *owner, QString title) override;

    bool canPick = true;
    std::optional<QString> answer;
    QStringList titles;
};

// Open and save pickers that answer with files given in advance and note what they were
// asked; a save without an answer left is cancelled.
class FakeDocumentFilePicker final : public DocumentFilePicker {
public:
    bool CanOpen() const override { return canOpen; }
    bool CanSave() const override { return canSave; }
    QCoro::Task<std::vector<PickedFile>>
    OpenFilePickerAsync(QWidget *owner, FileOpenPickerOptions options) override;
    QCoro::Task<std::optional<PickedFile>>
    SaveFilePickerAsync(QWidget *owner, FileSavePickerOptions options) override;

    bool canOpen = true;
    bool canSave = true;
    std::vector<PickedFile> openAnswer;
    std::deque<std::optional<PickedFile>> saveAnswers;
    std::vector<FileOpenPickerOptions> openQuestions;
    std::vector<FileSavePickerOptions> saveQuestions;
};

// Answers the Save Changes question with answers given in advance, Cancel when none is left,
// and notes the names it was asked about.
class FakeSaveChangesPrompt final : public SaveChangesPrompt {
public:
    QCoro::Task<SaveChangesDialogResult> AskAsync(QWidget *owner, QString documentName) override;

    std::deque<SaveChangesDialogResult> answers;
    QStringList askedAbout;
};

// A picked local file.
PickedFile localFile(const QString &path);

// A main window shown off screen over a fresh data folder in the Classic flavour, whose
// dialogs offer DejaVu Sans Mono as the one installed font and pick folders with a fake.
class MainWindowTest : public ThemeTest {
protected:
    MainWindowTest();

    MainWindow &window() { return *m_window; }
    // Builds the window anew with other dialog sources.
    void rebuildWindow(MainWindowDialogSources sources);

    template <typename Control>
    Control *control(const char *name) {
        Control *found = m_window->findChild<Control *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString output();
    QString status();
    // Waits until the window's status reads the text.
    bool waitForStatus(const QString &text);
    // The dialog of the type that the window shows now, waiting for it to open.
    template <typename Dialog>
    Dialog *openedDialog() {
        Dialog *dialog = nullptr;
        waitFor([&] {
            dialog = m_window->findChild<Dialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }
    static bool waitFor(const std::function<bool()> &condition);

    std::shared_ptr<FakeFolderPicker> folderPicker = std::make_shared<FakeFolderPicker>();
    std::shared_ptr<FakeDocumentFilePicker> documentPicker =
        std::make_shared<FakeDocumentFilePicker>();
    std::shared_ptr<FakeSaveChangesPrompt> saveChangesPrompt =
        std::make_shared<FakeSaveChangesPrompt>();

private:
    std::unique_ptr<MainWindow> m_window;
};

// A main window whose process works in a fresh, empty folder, where the tests keep their
// files: untitled names are looked up there.
class DocumentWindowTest : public MainWindowTest {
protected:
    DocumentWindowTest();
    ~DocumentWindowTest() override;

    // A file of the folder with the given bytes; its full path.
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString filePath(const QString &name) const;
    // Opens the files as a launch does and waits until they are open.
    void openFiles(const QStringList &paths);
    // Waits for a guarded command started by the window.
    static void settle();

    MainWindow::DocumentTab &currentDocument();
    TextEditor &currentEditor();
    // The texts of the tab's header: the main-file mark and the name.
    QStringList headerTexts(const MainWindow::DocumentTab &document);

    QTemporaryDir folder;

private:
    QString m_previousFolder;
};

// The text of a menu item without its gesture, and the gesture it shows.
QString menuHeader(const QAction &item);
QString shownGesture(const QAction &item);

} // namespace Morvane::Testing
