#include "DocumentTab.h"

#include "editor/TextEditor.h"

namespace Morvane {

DocumentTab::DocumentTab(QWidget *tab, TextEditor *editor, QString name,
                         std::optional<QString> filePath)
    : Tab(tab)
    , Editor(editor)
    , Name(std::move(name))
    , FilePath(std::move(filePath))
    , CurrentText(editor ? editor->text() : QString())
    , SavedText(FilePath ? std::optional<QString>(CurrentText) : std::nullopt)
    , LastLineCount(editor ? std::max(editor->lineCount(), 1) : 1)
    , IsDirty(!FilePath) {}

void DocumentTab::attachServices(const EditorServices &services) {
    SyntaxColorizer = services.SyntaxColorizer;
    DiagnosticRenderer = services.DiagnosticRenderer;
    DebugLineRenderer = services.DebugLineRenderer;
    ScopeGuideRenderer = services.ScopeGuideRenderer;
    RoutineSeparatorRenderer = services.RoutineSeparatorRenderer;
    NavigationLinkRenderer = services.NavigationLinkRenderer;
    IndicatorBar = services.IndicatorBar;
}

void DocumentTab::cancel(Cancellation &cancellation) {
    if (cancellation)
        cancellation->store(true);
    cancellation.reset();
}

} // namespace Morvane
