/*
 * Turns pointer moves, presses and scrolling over an editor into link marks, jumps to
 * declarations, help pages and value tooltips. Each DocumentTab holds the hover state: the last
 * pointer point relative to the view, whether the shortcut modifier counts as held, and the
 * resolved target. UpdateEditorNavigationHover writes that state and ClearEditorNavigationHover
 * takes it back; moves, presses and scrolls pass through these two. While a debug session is
 * paused, a move also works out the member expression under the pointer and shows its value.
 */
#include "MainWindow.h"

#include "DocumentTab.h"

#include "debug/NativeDebugSession.h"
#include "editor/EditorFileName.h"
#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/EditorNavigationResolver.h"
#include "editor/PointerEvent.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "support/PathRules.h"
#include "typing/MemberExpressionPath.h"

#include <QTextBlock>

#include <algorithm>

namespace Morvane {

namespace {

const QString SystemFunctionHelpAddress = QStringLiteral("help://system-functions/");

// The line under the document-visual point and the column at or before it, within the text.
std::optional<TextViewPosition> textPositionAt(TextView &textView, QPointF visualPoint) {
    const QTextDocument *text = textView.document();
    if (!text)
        return std::nullopt;
    const std::optional<TextViewPosition> position = textView.positionFloor(visualPoint);
    if (!position || position->Line < 1 || position->Line > text->blockCount())
        return std::nullopt;
    return position;
}

QTextBlock lineBlock(const TextView &textView, int line) {
    return textView.document()->findBlockByNumber(line - 1);
}

} // namespace

bool MainWindow::IsPrimaryShortcutKey(int key) {
    // Qt names the left and the right Control key alike.
    return key == Qt::Key_Control;
}

// Views are matched by address. The pointer handed out is kept alive by DocumentTabs, not by the
// caller, and is null whenever the result is false.
bool MainWindow::TryFindDocumentByTextView(const TextView *textView, DocumentTab *&document) const {
    for (const std::shared_ptr<DocumentTab> &candidate : DocumentTabs) {
        if (candidate->Editor->textView() == textView) {
            document = candidate.get();
            return true;
        }
    }
    document = nullptr;
    return false;
}

// A point 40 pixels down in a view scrolled by 200 becomes 240 in the document.
QPointF MainWindow::TranslateTextViewPointerPosition(const TextView &textView, QPointF point) {
    return point + textView.scrollOffset();
}

bool MainWindow::TryResolveEditorNavigationTarget(const DocumentTab &document, TextView &textView,
                                                  QPointF point,
                                                  std::optional<EditorNavigationTarget> &target,
                                                  int &startOffset) {
    // Emptied first, so that a point with no text under it cannot leave an earlier target behind.
    // startOffset is written only on success.
    target.reset();
    const std::optional<TextViewPosition> position =
        textPositionAt(textView, TranslateTextViewPointerPosition(textView, point));
    if (!position)
        return false;
    const QTextBlock block = lineBlock(textView, position->Line);
    if (!EditorNavigationResolver::TryResolve(&document.Analysis, GetAnalysisFileName(document),
                                              position->Line, position->Column, block.text(),
                                              target))
        return false;
    // The source column counts from 1: in a block that begins at 120, a target in column 5 starts
    // at offset 124.
    startOffset = block.position() + target->SourceColumnNumber - 1;
    return true;
}

void MainWindow::UpdateEditorNavigationHover(DocumentTab &document, TextView &textView,
                                             QPointF point, Qt::KeyboardModifiers modifiers) {
    // Stored without the scroll offset, so the same point can be translated again after the text
    // has scrolled beneath it.
    document.LastHoverPoint = point;
    document.IsHoverActive = modifiers.testFlag(PrimaryShortcutModifier);
    std::optional<EditorNavigationTarget> target;
    int startOffset = 0;
    // Without the modifier the resolver is not asked. The point and the active flag both survive
    // the clearing, so a later scroll or a refresh can still find a link under a pointer that
    // rests.
    if (!document.IsHoverActive ||
        !TryResolveEditorNavigationTarget(document, textView, point, target, startOffset)) {
        ClearEditorNavigationHover(document, false, false);
        return;
    }
    document.NavigationTarget = target;
    // The target is recorded even when there is no renderer, so a press works without the link
    // mark.
    if (document.NavigationLinkRenderer)
        document.NavigationLinkRenderer->SetTarget(startOffset, target->SourceLength);
    textView.widget()->setCursor(Qt::PointingHandCursor);
}

// The target and the link mark go in any case; the flags decide about the rest. Leaving the view
// drops both the point and the active state, a failed lookup drops neither.
void MainWindow::ClearEditorNavigationHover(DocumentTab &document, bool clearPoint,
                                            bool clearActive) {
    document.NavigationTarget.reset();
    if (clearActive)
        document.IsHoverActive = false;
    if (clearPoint)
        document.LastHoverPoint.reset();
    if (document.NavigationLinkRenderer)
        document.NavigationLinkRenderer->Clear();
    // The editor's own pointer over text.
    document.Editor->textView()->widget()->setCursor(Qt::IBeamCursor);
}

void MainWindow::RefreshEditorNavigationHover(TextEditor &editor, bool active) {
    DocumentTab *document = FindDocumentByEditor(&editor);
    if (!document)
        return;
    document->IsHoverActive = active;
    // Replays the stored point as if the modifier were held. With no stored point even an active
    // request ends in the clearing below, which sets IsHoverActive back to false.
    if (active && document->LastHoverPoint) {
        UpdateEditorNavigationHover(*document, *editor.textView(), *document->LastHoverPoint,
                                    PrimaryShortcutModifier);
        return;
    }
    ClearEditorNavigationHover(*document, false, true);
}

void MainWindow::RefreshEditorNavigationAfterScroll(TextEditor &editor) {
    DocumentTab *document = FindDocumentByEditor(&editor);
    // The pointer has not moved, but other text now lies under it.
    if (document && document->IsHoverActive && document->LastHoverPoint)
        UpdateEditorNavigationHover(*document, *editor.textView(), *document->LastHoverPoint,
                                    PrimaryShortcutModifier);
}

void MainWindow::EditorTextView_PointerMoved(TextEditor &editor, const PointerEvent &event) {
    TextView &textView = *editor.textView();
    DocumentTab *document = nullptr;
    if (!TryFindDocumentByTextView(&textView, document))
        return;
    UpdateEditorNavigationHover(*document, textView, event.Position, event.Modifiers);
    const NativeDebugSession *session = CurrentDebugSession();
    QString path;
    QString display;
    // The order matters: the line is parsed only while the program is paused, and the session is
    // asked only for a path that was found. If one of these fails, the tooltip is closed, so the
    // value of the previous word does not linger.
    if (session && session->IsPaused() &&
        TryGetHoveredExpressionPath(*document, textView, event.Position, path) &&
        session->TryGetPausedVariableDisplay(path, display)) {
        textView.showPreformattedToolTip(display, event.Position);
        return;
    }
    CloseEditorToolTip(document->Editor, &textView);
}

void MainWindow::EditorTextView_PointerExited(TextEditor &editor) {
    TextView &textView = *editor.textView();
    DocumentTab *document = nullptr;
    if (!TryFindDocumentByTextView(&textView, document))
        return;
    CloseEditorToolTip(document->Editor, &textView);
    // With the point gone, scrolling or a refresh resolves nothing until the pointer moves over
    // the text again.
    ClearEditorNavigationHover(*document, true, true);
}

void MainWindow::EditorTextView_PointerPressed(TextEditor &editor, PointerEvent &event) {
    if (event.Button != Qt::LeftButton || !event.Modifiers.testFlag(PrimaryShortcutModifier))
        return;
    TextView &textView = *editor.textView();
    DocumentTab *document = nullptr;
    if (!TryFindDocumentByTextView(&textView, document))
        return;
    // Resolved at the press itself, since the text may have changed since the last move.
    UpdateEditorNavigationHover(*document, textView, event.Position, event.Modifiers);
    if (!document->NavigationTarget)
        return;
    // The caret stays where it was.
    event.Handled = true;
    // Copied, because the jump clears the document's own target before it is done.
    const EditorNavigationTarget target = *document->NavigationTarget;
    if (target.Kind == EditorNavigationTargetKind::Declaration) {
        // The shared pointer keeps the tab object alive during the jump, even if the tab is
        // closed; whether it is still open is checked after the wait.
        RunUiGuardedAsync([this, source = document->shared_from_this(), target] {
            return NavigateToEditorDeclarationAsync(source, target);
        });
        return;
    }
    if (target.HelpSlug && !target.HelpSlug->trimmed().isEmpty()) {
        OpenHelpPage(SystemFunctionHelpAddress + *target.HelpSlug, std::nullopt, std::nullopt, 0);
        SetStatus(QStringLiteral("Opened symbol help."));
    }
}

QCoro::Task<> MainWindow::NavigateToEditorDeclarationAsync(std::shared_ptr<DocumentTab> document,
                                                           EditorNavigationTarget target) {
    const QString fileName = target.FileName.value_or(QString());
    if (fileName.trimmed().isEmpty() || target.LineNumber < 1)
        co_return;
    const QPointer<MainWindow> window(this);
    std::shared_ptr<DocumentTab> destination;
    // A declaration in the same document needs no opening, so this branch goes on without waiting.
    if (fileName == editorFileName() || samePath(fileName, GetAnalysisFileName(*document)))
        destination = document;
    else
        destination = co_await OpenDocumentByPathAsync(fileName);
    // A jump from a document that was closed meanwhile is dropped with it.
    if (!window || !destination || !isDocumentOpen(*document) || !isDocumentOpen(*destination))
        co_return;
    ClearEditorNavigationHover(*document, true, true);
    ShowDocumentLocation(*destination, target.LineNumber, target.ColumnNumber);
    SetStatus(QStringLiteral("Jumped to declaration."));
}

bool MainWindow::TryGetHoveredExpressionPath(const DocumentTab &, TextView &textView, QPointF point,
                                             QString &path) {
    path.clear();
    const std::optional<TextViewPosition> position =
        textPositionAt(textView, TranslateTextViewPointerPosition(textView, point));
    if (!position)
        return false;
    const QString line = lineBlock(textView, position->Line).text();
    if (line.isEmpty())
        return false;
    // Turns the column into an index from 0. In a line of 5 characters column 1 gives 0 and column
    // 6 gives 5, one past the last character, which the clamp still admits.
    const int index = std::clamp(position->Column - 1, 0, int(line.size()));
    int start = 0;
    int end = 0;
    if (!TryGetIdentifierBoundsAtOrBefore(line, index, start, end))
        return false;
    // Both loops do their work in the condition: the left edge is moved until the helper returns
    // false, then the right edge in the same way.
    while (TryExpandMemberExpressionLeft(line, start)) {
    }
    while (TryExpandMemberExpressionRight(line, end)) {
    }
    path = NormalizeMemberExpressionPath(line.mid(start, end - start));
    return !path.trimmed().isEmpty();
}

// The editor's tooltip text and the view's own tooltip are separate, so both are dropped. Either
// pointer may be null.
void MainWindow::CloseEditorToolTip(TextEditor *editor, TextView *textView) {
    if (editor)
        editor->setToolTip(QString());
    if (textView)
        textView->closeToolTip();
}

} // namespace Morvane
