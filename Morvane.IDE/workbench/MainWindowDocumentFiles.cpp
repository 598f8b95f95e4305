/*
 * Opens files as document tabs and writes tabs back to disk. Files come from the picker or from a
 * list of paths; one that already has a tab is not read again, and the last one handled is brought
 * to the front. Saving under a chosen name ends in SaveToPathAsync, which writes the file before
 * it changes the tab's path, name, saved text and stored breakpoints. Other events run while a
 * picker or a read is awaited, so tabs are held by shared pointers and their state is looked up
 * again afterwards.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentFilePicker.h"
#include "DocumentTab.h"
#include "EditorPreferences.h"
#include "FileExtension.h"
#include "TrailingWhitespace.h"
#include "workbench/typing/DifferingSpan.h"

#include "app/CrashLog.h"
#include "codegen/BuildFileSystem.h"
#include "editor/LineEndings.h"
#include "editor/TextEditor.h"
#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QCoroFuture>

#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QtConcurrent>

namespace Morvane {

namespace {

const FilePickerFileType morvaneSourceFiles{QStringLiteral("Morvane Source"),
                                            {QStringLiteral("*.mv")}};
const FilePickerFileType textFiles{QStringLiteral("Text Files"), {QStringLiteral("*.txt")}};

// A file's text read on the thread pool, so a slow disk does not hold up the window.
QCoro::Task<QString> readDocumentFileAsync(QString path) {
    // Carries a failure back as a value, so the exception caught on the pool thread is rethrown in
    // the awaiting coroutine with its own type.
    struct Reading {
        QString Text;
        std::exception_ptr Failure;
    };
    QFuture<Reading> reading = QtConcurrent::run([path] {
        try {
            return Reading{readTextDetectingBom(path), nullptr};
        } catch (...) {
            return Reading{QString(), std::current_exception()};
        }
    });
    const Reading read = co_await reading;
    if (read.Failure)
        std::rethrow_exception(read.Failure);
    co_return read.Text;
}

} // namespace

// Creates the Qt picker on first use, unless m_dialogSources already holds one. Callers keep the
// returned shared pointer while they await a dialog, so the picker outlives the window if that
// goes first.
std::shared_ptr<DocumentFilePicker> MainWindow::documentPicker() {
    if (!m_dialogSources.DocumentPicker)
        m_dialogSources.DocumentPicker = std::make_shared<QtDocumentFilePicker>();
    return m_dialogSources.DocumentPicker;
}

void MainWindow::OpenFile_Click() {
    RunUiGuardedAsync([this] { return OpenPickedFilesAsync(); });
}

QCoro::Task<> MainWindow::OpenPickedFilesAsync() {
    const QPointer<MainWindow> window(this);
    const std::shared_ptr<DocumentFilePicker> picker = documentPicker();
    if (!picker->CanOpen()) {
        AppendOutput(QStringLiteral("Open is not available in this environment."));
        SetStatus(QStringLiteral("Open unavailable."));
        co_return;
    }
    const FileOpenPickerOptions options{
        QStringLiteral("Open Source or Text File"), true, {morvaneSourceFiles, textFiles}};
    const std::vector<PickedFile> files = co_await picker->OpenFilePickerAsync(this, options);
    if (!window)
        co_return;
    if (files.empty()) {
        SetStatus(QStringLiteral("Open canceled."));
        co_return;
    }

    // Owning the tab keeps the object valid across the reads that follow, but the user may still
    // close it meanwhile; hence the isDocumentOpen test after the loop.
    std::shared_ptr<DocumentTab> last;
    for (const PickedFile &file : files) {
        // Kept for each file separately: a file that cannot be read is reported and the loop goes
        // on with the next.
        std::exception_ptr failure;
        try {
            // A picked file without a local path cannot be matched to an open tab, so it gets a
            // new tab each time.
            DocumentTab *open = file.LocalPath ? FindDocumentByPath(*file.LocalPath) : nullptr;
            if (open) {
                last = open->shared_from_this();
                continue;
            }
            const QString text = co_await ReadAllTextAsync(file);
            if (!window)
                co_return;
            // The same file may have been opened while this one was read.
            if (DocumentTab *open =
                    file.LocalPath ? FindDocumentByPath(*file.LocalPath) : nullptr) {
                last = open->shared_from_this();
                continue;
            }
            const QString name = file.LocalPath ? QFileInfo(*file.LocalPath).fileName() : file.Name;
            DocumentTab &document = CreateDocumentTab(name, file.LocalPath, text);
            AppendOutput(QStringLiteral("Opened ") + document.Name + u'.');
            last = document.shared_from_this();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            AppendOutput(QStringLiteral("Open failed: ") + exceptionMessage(failure));
            SetStatus(QStringLiteral("Open failed."));
        }
    }
    // If no file could be opened, the failure status set in the loop stays in place.
    if (!last || !isDocumentOpen(*last))
        co_return;
    m_ui->EditorTabControl->setCurrentWidget(last->Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
    SetStatus(files.size() == 1 ? QStringLiteral("File opened.") : QStringLiteral("Files opened."));
}

// Throws when the text cannot be read; OpenPickedFilesAsync catches that and reports it for the
// one file.
QCoro::Task<QString> MainWindow::ReadAllTextAsync(PickedFile file) {
    if (file.LocalPath) {
        const QString path = *file.LocalPath;
        const QString text = co_await readDocumentFileAsync(path);
        co_return text;
    }
    const std::unique_ptr<QIODevice> stream = file.OpenReadStream ? file.OpenReadStream() : nullptr;
    // The picker may hand over a stream that is already open, so open() is called only on a closed
    // one. Without a stream there is no error text, and the message simply ends after the file
    // name.
    if (!stream || (!stream->isOpen() && !stream->open(QIODevice::ReadOnly)))
        throw IoError(file.Name, QStringLiteral("Could not read '") + file.Name + u'\'' +
                                     (stream ? QStringLiteral(": ") + stream->errorString()
                                             : QStringLiteral(".")));
    co_return decodeTextDetectingBom(stream->readAll());
}

QCoro::Task<> MainWindow::OpenFilesAsync(QStringList filePaths) {
    const QPointer<MainWindow> window(this);
    // Blank paths are dropped and repeated ones kept at their first place, which also decides the
    // tab shown at the end: for A, B, A the list is A, B, and B is selected.
    QStringList paths;
    for (const QString &path : std::as_const(filePaths)) {
        if (path.trimmed().isEmpty())
            continue;
        const QString full = fullPath(path);
        if (std::none_of(paths.cbegin(), paths.cend(),
                         [&](const QString &kept) { return samePath(kept, full); }))
            paths.append(full);
    }

    std::shared_ptr<DocumentTab> last;
    int opened = 0;
    for (const QString &path : std::as_const(paths)) {
        const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(path);
        if (!window)
            co_return;
        // A null result has already been reported by OpenDocumentByPathAsync. A file that was open
        // before counts as opened too, so three paths with one failure give 2 and the plural
        // status.
        if (document) {
            last = document;
            ++opened;
        }
    }
    if (!last || !isDocumentOpen(*last))
        co_return;
    m_ui->EditorTabControl->setCurrentWidget(last->Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
    UpdateProgramCommandState();
    SetStatus(opened == 1 ? QStringLiteral("File opened.") : QStringLiteral("Files opened."));
}

// Returns the tab that already shows the path, or a new one. A failed read does not throw: it is
// written to the output and yields null, as does a window that is gone, so callers must test the
// result.
QCoro::Task<std::shared_ptr<MainWindow::DocumentTab>>
MainWindow::OpenDocumentByPathAsync(QString path) {
    const QPointer<MainWindow> window(this);
    if (DocumentTab *open = FindDocumentByPath(path))
        co_return open->shared_from_this();
    std::exception_ptr failure;
    try {
        const QString text = co_await readDocumentFileAsync(path);
        if (!window)
            co_return std::shared_ptr<DocumentTab>();
        // The same file may have been opened while this one was read.
        if (DocumentTab *open = FindDocumentByPath(path))
            co_return open->shared_from_this();
        DocumentTab &document = CreateDocumentTab(QFileInfo(path).fileName(), path, text);
        AppendOutput(QStringLiteral("Opened ") + document.Name + u'.');
        co_return document.shared_from_this();
    } catch (...) {
        failure = std::current_exception();
    }
    if (window) {
        AppendOutput(QStringLiteral("Open failed: ") + exceptionMessage(failure));
        SetStatus(QStringLiteral("Open failed."));
    }
    co_return std::shared_ptr<DocumentTab>();
}

void MainWindow::SaveFile_Click() {
    RunUiGuardedAsync([this] { return SaveCurrentDocumentAsync(false); });
}

void MainWindow::SaveFileAs_Click() {
    RunUiGuardedAsync([this] { return SaveCurrentDocumentAsync(true); });
}

QCoro::Task<> MainWindow::SaveCurrentDocumentAsync(bool chooseLocation) {
    DocumentTab *current = GetCurrentDocument();
    if (!current)
        co_return;
    // Holds the tab for the whole save, as it may be closed while the dialog is up.
    const std::shared_ptr<DocumentTab> document = current->shared_from_this();
    if (chooseLocation)
        co_await SaveCurrentDocumentAsAsync(document);
    else
        co_await SaveDocumentAsync(document);
}

// Yields true only when the file was written; a missing picker, a canceled dialog, a tab closed
// meanwhile and a location that is not a local file all yield false.
QCoro::Task<bool> MainWindow::SaveCurrentDocumentAsAsync(std::shared_ptr<DocumentTab> document) {
    const QPointer<MainWindow> window(this);
    const std::shared_ptr<DocumentFilePicker> picker = documentPicker();
    if (!picker->CanSave()) {
        AppendOutput(QStringLiteral("Save As is not available in this environment."));
        SetStatus(QStringLiteral("Save As unavailable."));
        co_return false;
    }
    // A name without an extension gets one by the kind of document: source code .mv, anything else
    // .txt. Every extension but .txt is then treated as source for the title and the order of the
    // file types.
    QString extension = fileExtension(document->Name);
    if (extension.trimmed().isEmpty())
        extension = IsCodeDocument(*document) ? QStringLiteral(".mv") : QStringLiteral(".txt");
    const bool isText = extension.compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0;
    FileSavePickerOptions options;
    options.Title =
        isText ? QStringLiteral("Save Text File") : QStringLiteral("Save Morvane Source");
    options.SuggestedFileName = document->Name;
    // The picker option takes the extension without its dot: ".mv" becomes "mv".
    options.DefaultExtension = extension.mid(1);
    options.ShowOverwritePrompt = true;
    options.FileTypeChoices = isText ? std::vector{textFiles, morvaneSourceFiles}
                                     : std::vector{morvaneSourceFiles, textFiles};

    const std::optional<PickedFile> chosen = co_await picker->SaveFilePickerAsync(this, options);
    if (!window || !isDocumentOpen(*document))
        co_return false;
    if (!chosen) {
        SetStatus(QStringLiteral("Save As canceled."));
        co_return false;
    }
    if (!chosen->LocalPath) {
        AppendOutput(QStringLiteral("Save As failed: selected location is not a local file."));
        SetStatus(QStringLiteral("Save As failed."));
        co_return false;
    }
    const QString path = *chosen->LocalPath;
    const bool saved = co_await SaveToPathAsync(document, path);
    co_return saved;
}

// Writes the document to the path and makes that path its own. Failures are reported here and
// returned as false, not thrown. The body never suspends, so the test for an open document at the
// start holds until the end.
QCoro::Task<bool> MainWindow::SaveToPathAsync(std::shared_ptr<DocumentTab> document, QString path) {
    if (!isDocumentOpen(*document))
        co_return false;
    std::exception_ptr failure;
    try {
        // Taken before FilePath changes, because the key is derived from it.
        QString oldKey;
        const bool hadKey = TryGetDocumentBreakpointKey(*document, oldKey);
        TextEditor &editor = *document->Editor;
        const QString text = editor.text();
        const QString content =
            GetConfiguredTrimTrailingSpacesOnSave() ? TrimTrailingWhitespaceByLine(text) : text;
        // Written before the editor changes, so a failed write leaves the document as it was.
        writeTextReplacingFile(path, withLineEnding(content, DetectDocumentNewLine(*document)));
        if (content != text) {
            // Trimming keeps the lines, so the caret keeps its line and, where the line still
            // reaches it, its column.
            const QTextCursor caret = editor.textCursor();
            const int line = caret.blockNumber();
            const int column = caret.positionInBlock();
            replaceDifferingSpan(editor, content);
            const QTextBlock block = editor.document()->findBlockByNumber(line);
            // A block's length counts its line separator, so length() - 1 is the last column. With
            // the caret at column 9 behind "x = 1;" and three spaces, the trimmed line has length
            // 7 and the caret lands at column 6.
            editor.setCaretOffset(block.position() + std::min(column, block.length() - 1));
        }

        document->FilePath = path;
        document->Name = QFileInfo(path).fileName();
        // The text as the editor holds it, without the line endings converted for the file, so it
        // can be compared with the editor's text later.
        document->SavedText = content;
        // Has to follow the trimming above, since that edit marks the editor's document as
        // modified again.
        editor.document()->setModified(false);
        document->IsDirty = false;
        QString newKey;
        TryGetDocumentBreakpointKey(*document, newKey);
        // After a save under another name the entry moves along, so the old path keeps no
        // breakpoints. The call below then stores the tab's current set under the new key,
        // replacing what was there; for a document saved for the first time it is what creates the
        // entry.
        if (hadKey && !samePath(oldKey, newKey) && BreakpointsByPath.contains(oldKey))
            BreakpointsByPath.insert(newKey, BreakpointsByPath.take(oldKey));
        PersistDocumentBreakpoints(*document);
        UpdateDocumentTabHeader(*document);
        RefreshDocumentState();
        AppendOutput(QStringLiteral("Saved ") + document->Name + u'.');
        SetStatus(QStringLiteral("Document saved."));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    AppendOutput(QStringLiteral("Save failed: ") + exceptionMessage(failure));
    SetStatus(QStringLiteral("Save failed."));
    co_return false;
}

} // namespace Morvane
