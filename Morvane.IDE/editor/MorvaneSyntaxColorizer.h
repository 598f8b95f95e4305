#pragma once

#include "LineColorization.h"
#include "LineTransformer.h"

#include <QBrush>
#include <QTextCharFormat>

#include <vector>

namespace Morvane {

struct EditorAnalysis;
class TextEditor;

// Colours Morvane text by token class, with the routines and local names of the latest
// analysis. Rem blocks reach across lines, so each line's colouring is cached in line order
// and dropped from the first changed line on. The creator attaches it to the editor's text
// view (TextView::setLineTransformer).
class MorvaneSyntaxColorizer : public LineTransformer {
    Q_OBJECT

public:
    using SyntaxKind = Morvane::SyntaxKind;

    explicit MorvaneSyntaxColorizer(TextEditor *editor);

    void UpdateAnalysis(const EditorAnalysis &analysis);

    // Re-reads the brushes that every colouriser shares from the theme.
    static void RefreshThemeResources();
    // Re-reads the shared brushes and colours this editor's lines anew.
    void RefreshTheme();

    // The shared brush of a kind; opaque black for LocalVariable, which has none.
    static QBrush GetBrush(SyntaxKind kind);
    static QTextCharFormat ApplySyntaxStyle(SyntaxKind kind);

    // The cached colouring of a 1-based line, building the lines above it first.
    const LineColorizationState &GetOrBuildLineState(int lineNumber);
    int firstUnbuiltLine() const { return int(m_lineStates.size()) + 1; }

protected:
    void colorizeLine(const QTextBlock &line) override;
    void customEvent(QEvent *event) override;

private:
    void Document_Changed(int position, int charsRemoved, int charsAdded);
    void InvalidateFromLine(int lineNumber);
    void QueueRedraw();

    TextEditor &m_editor;
    RoutineKindMap m_routineKinds;
    NameSet m_localNames;
    // The states of lines 1 to size(), in order.
    std::vector<LineColorizationState> m_lineStates;
    bool m_redrawPending = false;
};

} // namespace Morvane
