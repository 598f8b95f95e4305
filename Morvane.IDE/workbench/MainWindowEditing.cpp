/*
 * Wires a TextEditor into the main window and handles what happens in it. ConfigureEditor sets up
 * one editor's look, renderers and signal handlers, while the theme and preference passes reapply
 * the look to open documents later. A key press passes Editor_KeyDown before the editor sees it;
 * the edit that follows reports its start through contentsChange, and then the text handler
 * updates the document's text, dirty mark, breakpoints and analysis. That order matters, because
 * the text handler shifts breakpoints from the line recorded at contentsChange. Copy, cut and
 * paste share LastWholeLineCopyText, which tells a line copied here from other clipboard text.
 */
#include "MainWindow.h"

#include "DebugLineShift.h"
#include "DocumentTab.h"
#include "EditorPreferences.h"
#include "EditorServices.h"
#include "EventHook.h"
#include "workbench/typing/CompletionIdentifier.h"
#include "workbench/typing/DifferingSpan.h"
#include "workbench/typing/ParameterHint.h"

#include "app/UiDispatcher.h"
#include "editor/EditorBreakpointPolicy.h"
#include "editor/EditorDebugLineRenderer.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/EditorLineClipboardHelper.h"
#include "editor/EditorLineMoveHelper.h"
#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/EditorRoutineSeparatorRenderer.h"
#include "editor/EditorScopeGuideRenderer.h"
#include "editor/LineEndings.h"
#include "editor/LineNumberMargin.h"
#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "editor/ThemeBrushProvider.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cmath>

namespace Morvane {

namespace {

// Applied on each side of the numbers together with the spacing below, so 4 + 4 gives 8 pixels of
// padding per side.
constexpr int lineNumberPadding = 4;
// Blank space outside the numbers' padding, on either side.
constexpr int lineNumberSpacing = 4;
// Added once to the width of the digits, besides the 2 pixels GetDesiredLineNumberMarginWidth adds
// itself.
constexpr double lineNumberMarginExtra = 8;

QFont configuredEditorFont() {
    QFont font(GetConfiguredEditorFontFamily());
    // A family the machine lacks falls back to a monospace one.
    font.setStyleHint(QFont::Monospace);
    // QFont accepts only pixel sizes above zero. A configured 13.6 becomes 14, while 0.3 rounds to
    // 0 and is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(GetConfiguredEditorFontSize()))));
    return font;
}

// Counts below 1 are taken as 1, so the answer is at least 1: 0 gives 1, 99 gives 2 and 100 gives
// 3.
int decimalDigits(int number) {
    return int(QString::number(std::max(number, 1)).size());
}

// Drops flags such as the keypad one, so that Enter on the keypad still compares equal to a key
// without modifiers.
Qt::KeyboardModifiers commandModifiers(const QKeyEvent &event) {
    return event.modifiers() &
           (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

// The selection from start for length with the caret at its caret end; only the caret
// without a selection.
void selectRange(TextEditor &editor, int start, int length, int caret) {
    QTextCursor cursor = editor.textCursor();
    if (length > 0) {
        const int end = start + length;
        const bool caretAtStart = caret == start;
        // The first position sets the anchor and the second drags the caret away from it. For
        // start 10, length 5 and caret 10, the anchor lands at 15 and the caret at 10; any caret
        // other than the start counts as the end.
        cursor.setPosition(caretAtStart ? end : start);
        cursor.setPosition(caretAtStart ? start : end, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(caret);
    }
    editor.setTextCursor(cursor);
}

} // namespace

MainWindow::EditorServices MainWindow::ConfigureEditor(TextEditor &editor) {
    editor.setFont(configuredEditorFont());
    editor.setShowLineNumbers(GetConfiguredShowLineNumbers());
    editor.setHighlightCurrentLine(true);
    // The handlers capture the editor by reference. The editor is also the sender here, so the
    // connection goes when it does.
    connect(&editor, &QPlainTextEdit::cursorPositionChanged, this,
            [this, &editor] { Editor_CaretPositionChanged(editor); });
    // An event filter sees a key before the editor does, which lets a shortcut be consumed instead
    // of typed.
    editor.installEventFilter(m_editorHook);
    connect(&editor, &TextEditor::textEntered, this,
            [this, &editor](const QString &text) { Editor_TextEntered(editor, text); });

    TextView *view = editor.textView();
    connect(view, &TextView::pointerMoved, this, [this, &editor](const PointerEvent &event) {
        EditorTextView_PointerMoved(editor, event);
    });
    connect(view, &TextView::pointerExited, this,
            [this, &editor] { EditorTextView_PointerExited(editor); });
    // Direct, so that the handler runs inside the emit: the event arrives as a changeable
    // reference, valid only while the view is still sending it.
    connect(
        view, &TextView::pointerPressed, this,
        [this, &editor](PointerEvent &event) { EditorTextView_PointerPressed(editor, event); },
        Qt::DirectConnection);
    // After the view has scrolled; nothing once the document has closed.
    connect(&editor, &TextEditor::wheelTurned, this,
            [this, scrolled = QPointer<TextEditor>(&editor)] {
                // Two checks, because the call runs later: the pointer turns null if the editor
                // has been destroyed, and the lookup catches an editor that outlives its
                // document's place in the list.
                postAtBackgroundPriority(this, [this, scrolled] {
                    if (scrolled && FindDocumentByEditor(scrolled))
                        RefreshEditorNavigationAfterScroll(*scrolled);
                });
            });

    auto *colorizer = new MorvaneSyntaxColorizer(&editor);
    auto *diagnostics = new EditorDiagnosticRenderer(&editor);
    auto *debugLines = new EditorDebugLineRenderer(&editor);
    // The two switches are passed as functions rather than as values, so the renderers can ask for
    // the current setting again after a preference change.
    auto *scopeGuides = new EditorScopeGuideRenderer(&editor, &GetConfiguredShowScopeGuides);
    auto *separators =
        new EditorRoutineSeparatorRenderer(&editor, &GetConfiguredShowRoutineSeparators);
    auto *link = new EditorNavigationLinkRenderer(
        &editor, EditorNavigationLinkRenderer::CreateUnderlinePen());
    auto *indicatorBar = new EditorIndicatorBar(&editor);
    view->setLineTransformer(colorizer);
    // Later renderers draw over earlier ones.
    for (BackgroundRenderer *renderer : std::initializer_list<BackgroundRenderer *>{
             scopeGuides, separators, debugLines, diagnostics, link})
        view->addBackgroundRenderer(renderer);

    // Breakpoints move from where an edit starts, whatever the caret does.
    connect(editor.document(), &QTextDocument::contentsChange, this,
            [this, &editor](int position, int, int) {
                // Qt emits contentsChange ahead of textChanged, so this line is in place when
                // EditorTextBox_TextChanged shifts the breakpoints by it.
                if (DocumentTab *document = FindDocumentByEditor(&editor))
                    document->LastEditShiftLine = editShiftLine(*editor.document(), position);
            });
    connect(&editor, &QPlainTextEdit::textChanged, this,
            [this, &editor] { EditorTextBox_TextChanged(editor); });

    // Comes after the font is set, since the width of the line number margin is computed from the
    // editor's font.
    ApplyEditorTheme(editor);
    ApplyEditorLineNumberTheme(editor);
    // Filled by position, so this order has to follow the fields of EditorServices.
    return {colorizer, diagnostics, debugLines, indicatorBar, scopeGuides, separators, link};
}

void MainWindow::ApplyEditorTheme(TextEditor &editor) {
    // Changed on a copy and set once, so the editor goes through a single palette change.
    QPalette palette = editor.palette();
    palette.setBrush(QPalette::Base,
                     GetThemeBrush(QStringLiteral("EditorBackgroundBrush"), QColor(Qt::white)));
    // The caret is drawn in the text colour.
    palette.setBrush(QPalette::Text,
                     GetThemeBrush(QStringLiteral("EditorForegroundBrush"), QColor(Qt::black)));
    palette.setBrush(QPalette::Highlight, GetThemeBrush(QStringLiteral("SelectionBackgroundBrush"),
                                                        QColor(0xD0, 0xD0, 0xD0)));
    palette.setBrush(QPalette::HighlightedText,
                     GetThemeBrush(QStringLiteral("SelectionForegroundBrush"), QColor(Qt::black)));
    editor.setPalette(palette);
    editor.setCurrentLineBackground(
        GetThemeBrush(QStringLiteral("CurrentLineBackgroundBrush"), QColor(0xF6, 0xF2, 0xE8)));
    editor.setCurrentLineBorder(
        QPen(GetThemeBrush(QStringLiteral("CurrentLineBorderBrush"), QColor(0xE0, 0xD9, 0xC7)), 1));
    editor.textView()->redraw();
}

void MainWindow::ApplyEditorLineNumberTheme(TextEditor &editor) {
    const QBrush brush =
        GetThemeBrush(QStringLiteral("LineNumberForegroundBrush"), QColor(211, 211, 211));
    // Must be computed again whenever the font or the number of digits changes; nothing here
    // follows them by itself.
    const int width = int(GetDesiredLineNumberMarginWidth(editor, lineNumberMarginExtra));
    LineNumberMargin *margin = editor.lineNumberMargin();
    margin->setForeground(brush.color());
    // The margin has no spacing of its own: the spacing widens its padding and its width.
    margin->setHorizontalPadding(lineNumberPadding + lineNumberSpacing,
                                 lineNumberPadding + lineNumberSpacing);
    margin->setMinimumWidth(width + 2 * lineNumberSpacing);
    margin->updateGeometry();
    editor.textView()->redraw();
}

// Reserves 0.62 of the font's pixel size per digit, adds the extra and 2 pixels, and rounds up.
// With a 14 pixel font, 120 lines and an extra of 8, that is 14 * 0.62 * 3 = 26.04, plus 10,
// rounded up to 37.
double MainWindow::GetDesiredLineNumberMarginWidth(const TextEditor &editor, double extra) {
    const QFont font = editor.font();
    // A font sized in points reports a pixel size of -1, so the size is then taken from the font
    // actually resolved.
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // Room for two digits at least, so the margin keeps its width when a short document grows from
    // 9 to 10 lines.
    const int digits = std::max(2, decimalDigits(editor.lineCount()));
    return std::ceil(pixelSize * 0.62 * digits + extra + 2);
}

void MainWindow::ApplyThemeToOpenDocuments() {
    // Shared by the colorizers, so it is refreshed once, before each of them refreshes its own
    // editor.
    MorvaneSyntaxColorizer::RefreshThemeResources();
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        // Each open document must have an editor, which is used unchecked; the renderers may be
        // absent and are tested one by one.
        TextEditor &editor = *document->Editor;
        ApplyEditorTheme(editor);
        ApplyEditorLineNumberTheme(editor);
        if (document->SyntaxColorizer)
            document->SyntaxColorizer->RefreshTheme();
        if (document->DiagnosticRenderer)
            document->DiagnosticRenderer->RefreshTheme();
        if (document->DebugLineRenderer)
            document->DebugLineRenderer->RefreshTheme();
        if (document->ScopeGuideRenderer)
            document->ScopeGuideRenderer->RefreshTheme();
        // This renderer is handed its pen from outside, so a theme change has to make a new one
        // for it.
        if (document->RoutineSeparatorRenderer)
            document->RoutineSeparatorRenderer->setPen(
                EditorRoutineSeparatorRenderer::CreateSeparatorPen());
        if (document->NavigationLinkRenderer)
            document->NavigationLinkRenderer->RefreshTheme();
        // The main-file mark takes the run accent of the new theme.
        UpdateDocumentTabHeader(*document);
    }
}

void MainWindow::ApplyEditorPreferencesToOpenDocuments() {
    const QFont font = configuredEditorFont();
    const bool showLineNumbers = GetConfiguredShowLineNumbers();
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        TextEditor &editor = *document->Editor;
        // The font goes first, because the margin width applied below is derived from it.
        editor.setFont(font);
        editor.setShowLineNumbers(showLineNumbers);
        // Redraws the editor, which shows the separators' switch: they read it while drawing.
        ApplyEditorLineNumberTheme(editor);
        if (document->ScopeGuideRenderer)
            document->ScopeGuideRenderer->RefreshPreferences();
    }
}

void MainWindow::Editor_CaretPositionChanged(TextEditor &editor) {
    // The status shows the caret of the current document only, so a caret moving in another editor
    // leaves it alone. The parameter hint update is queued for either.
    const DocumentTab *current = GetCurrentDocument();
    if (current && current->Editor == &editor)
        UpdateCaretPositionStatus();
    QueueParameterHintUpdate(editor, false);
}

// Runs after each text change, including those made by whole-line paste and line moves, and
// ignores an editor without a document. The new text is stored first, since the breakpoint check
// below reads it from the document.
void MainWindow::EditorTextBox_TextChanged(TextEditor &editor) {
    DocumentTab *document = FindDocumentByEditor(&editor);
    if (!document)
        return;
    ClearEditorNavigationHover(*document, false, false);
    document->CurrentText = editor.text();
    // A document without a file path stays dirty whatever its text. One with a path turns clean
    // again when undo brings it back to its unmodified state.
    const bool dirty = !document->FilePath || editor.document()->isModified();
    // The tab header and the state are refreshed only when the mark flips, not on each keystroke.
    if (dirty != document->IsDirty) {
        document->IsDirty = dirty;
        UpdateDocumentTabHeader(*document);
        if (document == GetCurrentDocument())
            RefreshDocumentState();
    }
    if (!IsCodeDocument(*document))
        return;

    const int count = std::max(editor.lineCount(), 1);
    // Kept in a local because LastLineCount is overwritten below, while the later checks still
    // compare with the old count.
    const int previousCount = document->LastLineCount;
    if (count != previousCount) {
        // Growing from 20 to 23 lines shifts by 3 from the recorded line, and shrinking from 23 to
        // 20 shifts by -3.
        ShiftDocumentDebugState(*document, document->LastEditShiftLine, count - previousCount);
        document->LastLineCount = count;
    }
    // Comes after the shift, so that breakpoints are judged at the lines they now stand on rather
    // than at their old ones.
    const bool removed = EditorBreakpointPolicy::RemoveInvalidBreakpoints(&document->Breakpoints,
                                                                          document->CurrentText);
    // An edit within a line that costs no breakpoint skips saving and the debug session, which
    // keeps ordinary typing cheap.
    if (count != previousCount || removed) {
        PersistDocumentBreakpoints(*document);
        UpdateDocumentDebugState(*document);
        PushBreakpointsToDebugSessionAsync();
    }
    // The width depends on the digits, not on the count itself: going from 99 to 100 lines lays
    // the margin out again, from 100 to 101 does not.
    if (decimalDigits(count) != decimalDigits(previousCount))
        ApplyEditorLineNumberTheme(editor);
    QueueDocumentAnalysis(*document);
}

// Returning true stops the event before it reaches the editor. Releases are observed and always
// passed on; presses are stopped only when Editor_KeyDown has dealt with them.
bool MainWindow::Editor_Event(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *editor = qobject_cast<TextEditor *>(watched);
    if (!editor)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyRelease) {
        Editor_KeyUp(*editor, key);
        return false;
    }
    return Editor_KeyDown(*editor, key);
}

// Returns true for a key it has handled itself and false for one the editor should process.
// Updating the navigation hover does not consume the key, so it comes first and the shortcuts
// below still work.
bool MainWindow::Editor_KeyDown(TextEditor &editor, QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = commandModifiers(*event);
    if (event->modifiers().testFlag(PrimaryShortcutModifier) || IsPrimaryShortcutKey(key))
        RefreshEditorNavigationHover(editor, true);

    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        IsOverstrikeMode = !IsOverstrikeMode;
        // The mode belongs to the window, so all open editors are switched together and none is
        // left with the other mode.
        for (const std::shared_ptr<DocumentTab> &document : DocumentTabs)
            document->Editor->setOverwriteMode(IsOverstrikeMode);
        UpdateInsertModeStatus();
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::AltModifier) {
        MoveSelectedEditorLines(editor, key == Qt::Key_Down);
        return true;
    }
    // Set before the text arrives, for Editor_TextEntered to tell a typed line break from a pasted
    // one. Other keys that get this far clear it, so this has to stay above the copy and paste
    // branches, which return early.
    if (DocumentTab *document = FindDocumentByEditor(&editor))
        document->EnterPressed =
            (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    if (key == Qt::Key_C && modifiers == PrimaryShortcutModifier) {
        // The task starts at once and the coroutine awaits nothing, so the copy is complete when
        // the call returns. Paste below works the same way.
        CopyEditorSelectionOrCurrentLineAsync(&editor);
        return true;
    }
    if (key == Qt::Key_V && modifiers == PrimaryShortcutModifier) {
        PasteEditorTextAsync(&editor);
        return true;
    }
    // Unlike the shortcuts above, this one tolerates further modifiers, such as Shift held along
    // with Control.
    if (key == Qt::Key_Space && modifiers.testFlag(Qt::ControlModifier)) {
        ShowCompletion(editor);
        return true;
    }
    return false;
}

void MainWindow::Editor_KeyUp(TextEditor &editor, QKeyEvent *event) {
    // The released key is tested by itself, so letting go of the primary key passes false even if
    // the event's modifiers still carry its flag. Releasing another key while the primary one is
    // held passes true.
    RefreshEditorNavigationHover(editor, !IsPrimaryShortcutKey(event->key()) &&
                                             event->modifiers().testFlag(PrimaryShortcutModifier));
}

void MainWindow::Editor_TextEntered(TextEditor &editor, const QString &text) {
    if (text.isEmpty())
        return;
    if (text.contains(u'\n')) {
        DocumentTab *document = FindDocumentByEditor(&editor);
        const bool enterPressed = document && document->EnterPressed;
        // Used up by this line break, so that a later one that no Enter key caused does not count
        // as typed.
        if (document)
            document->EnterPressed = false;
        ApplyAutoIndent(editor);
        if (enterPressed && GetConfiguredAutoCloseControlBlocks())
            TryAutoCloseControlBlock(editor);
        return;
    }
    // Runs only when no entered character can belong to an identifier, which means the word in
    // front of the text has ended. The length lets the callee find where that word stops.
    if (std::none_of(text.begin(), text.end(), IsCompletionIdentifierCharacter))
        AutoCapitalizeReservedWord(editor, int(text.size()));
    // Takes precedence over the refresh, so text holding a closing parenthesis closes the hint
    // even if it also has characters that would refresh it.
    if (text.contains(u')')) {
        CloseParameterHint(editor);
        return;
    }
    if (ShouldRefreshParameterHintOnTextInput(text))
        QueueParameterHintUpdate(editor, false);
}

void MainWindow::Undo_Click() {
    if (TextEditor *editor = CurrentEditor())
        editor->undo();
    SetStatus(QStringLiteral("Undo."));
}

void MainWindow::Cut_Click() {
    // Cut text is not a whole-line copy. Forgetting the line makes the next paste an ordinary one,
    // even if the cut text happens to equal it.
    LastWholeLineCopyText.reset();
    if (TextEditor *editor = CurrentEditor())
        editor->cut();
    SetStatus(QStringLiteral("Cut."));
}

void MainWindow::Copy_Click() {
    // The lambda hands back the member's task and is no coroutine itself, so the task does not
    // depend on the lambda's captures. A null current editor ends the task at once.
    RunUiGuardedAsync([this]() -> QCoro::Task<> {
        return CopyEditorSelectionOrCurrentLineAsync(CurrentEditor());
    });
}

void MainWindow::Paste_Click() {
    RunUiGuardedAsync([this]() -> QCoro::Task<> { return PasteEditorTextAsync(CurrentEditor()); });
}

QCoro::Task<> MainWindow::CopyEditorSelectionOrCurrentLineAsync(TextEditor *editor) {
    if (!editor)
        co_return;
    const QTextCursor cursor = editor->textCursor();
    QClipboard *clipboard = QGuiApplication::clipboard();
    QString copyText;
    if (clipboard &&
        EditorLineClipboardHelper::TryGetWholeLineCopyText(
            editor->text(), cursor.selectionStart(),
            cursor.selectionEnd() - cursor.selectionStart(), cursor.position(), copyText)) {
        // Lines end in "\n" inside the editor, also the one a last line is given.
        copyText = toLineFeeds(copyText);
        // The clipboard and the remembered line get the same normalised text, because paste
        // recognises the line by comparing the two.
        clipboard->setText(copyText);
        LastWholeLineCopyText = copyText;
        SetStatus(QStringLiteral("Copy line."));
        co_return;
    }
    // An ordinary copy may hold the very text of the line copied before; without this reset it
    // would be pasted as a whole line.
    LastWholeLineCopyText.reset();
    editor->copy();
    SetStatus(QStringLiteral("Copy."));
}

QCoro::Task<> MainWindow::PasteEditorTextAsync(TextEditor *editor) {
    if (!editor)
        co_return;
    const QTextCursor cursor = editor->textCursor();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString clipboardText = clipboard ? clipboard->text() : QString();
    // A whole-line paste edits the document itself, which a read-only editor must not allow.
    const bool wholeLine = clipboard && !cursor.hasSelection() && !editor->isReadOnly() &&
                           !clipboardText.isEmpty() && LastWholeLineCopyText &&
                           clipboardText == *LastWholeLineCopyText;
    // Text from elsewhere fails the comparison with the remembered line and is pasted by Qt, as is
    // anything pasted over a selection.
    if (!wholeLine) {
        editor->paste();
        SetStatus(QStringLiteral("Paste."));
        co_return;
    }
    // Without a selection, selectionStart equals the caret, which is why the length is given as 0.
    const EditorClipboardPasteResult result = EditorLineClipboardHelper::PasteClipboardText(
        editor->text(), cursor.selectionStart(), 0, cursor.position(), clipboardText, true);
    if (!result.HasChanges) {
        SetStatus(QStringLiteral("Paste."));
        co_return;
    }
    // The text goes in first, since the offsets selected next refer to the new text.
    replaceDifferingSpan(*editor, result.Text);
    selectRange(*editor, result.SelectionStart, result.SelectionLength, result.CaretOffset);
    SetStatus(QStringLiteral("Paste line."));
}

void MainWindow::MoveSelectedEditorLines(TextEditor &editor, bool moveDown) {
    if (editor.isReadOnly())
        return;
    DocumentTab *document = FindDocumentByEditor(&editor);
    // Both stay empty for an editor without a document. The result's breakpoints are read below
    // only when a list was passed in.
    std::optional<QList<int>> breakpoints;
    std::optional<int> executionLine;
    if (document) {
        breakpoints = QList<int>(document->Breakpoints.cbegin(), document->Breakpoints.cend());
        executionLine = document->ExecutionLine;
    }
    const QTextCursor cursor = editor.textCursor();
    const EditorLineMoveResult result = EditorLineMoveHelper::MoveSelectedLines(
        editor.text(), cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
        cursor.position(), moveDown, breakpoints, executionLine);
    if (!result.HasChanges)
        return;
    // Stored before the text is replaced. The replacement runs the text change handler, which
    // drops breakpoints that do not fit the new text and would otherwise judge the old line
    // numbers against the moved lines.
    if (document) {
        document->Breakpoints = QSet<int>(result.Breakpoints->cbegin(), result.Breakpoints->cend());
        document->ExecutionLine = result.ActiveExecutionLine;
    }
    replaceDifferingSpan(editor, result.Text);
    selectRange(editor, result.SelectionStart, result.SelectionLength, result.CaretOffset);
    // Done here because the text change handler saves and pushes breakpoints only when the line
    // count changes or one is removed, and a plain swap of lines may do neither.
    if (document) {
        PersistDocumentBreakpoints(*document);
        UpdateDocumentDebugState(*document);
        PushBreakpointsToDebugSessionAsync();
    }
}

} // namespace Morvane
