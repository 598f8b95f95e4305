#pragma once

#include "editor/EditorAnalysis.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

namespace Morvane {

class EditorDebugLineRenderer;
class EditorDiagnosticRenderer;
class EditorIndicatorBar;
class EditorNavigationLinkRenderer;
class EditorRoutineSeparatorRenderer;
class EditorScopeGuideRenderer;
class MorvaneSyntaxColorizer;
class TextEditor;
struct PointerEvent;

// One source file in a TextEditor with every editor add-on, analysed again a moment after
// each edit, so the add-ons can be seen working together.
class EditorDemo : public QWidget {
    Q_OBJECT

public:
    EditorDemo(const QString &filePath, const QString &text);

    TextEditor &editor() const { return *m_editor; }
    void toggleBreakpoint(int line);

signals:
    void analysisApplied();

private:
    void scheduleAnalysis();
    void startAnalysis();
    void applyAnalysis(const EditorAnalysis &analysis);
    void showNavigationLink(const PointerEvent &event);
    void applyDebugState();

    QString m_filePath;
    TextEditor *m_editor;
    MorvaneSyntaxColorizer *m_colorizer;
    EditorScopeGuideRenderer *m_scopeGuides;
    EditorRoutineSeparatorRenderer *m_separators;
    EditorDebugLineRenderer *m_debugLines;
    EditorDiagnosticRenderer *m_diagnostics;
    EditorNavigationLinkRenderer *m_navigationLink;
    EditorIndicatorBar *m_indicatorBar;
    EditorAnalysis m_analysis;
    QSet<int> m_breakpoints;
    QTimer m_analysisDelay;
    int m_version = 0;
};

} // namespace Morvane
