#pragma once

#include "EditorServices.h"

#include "editor/EditorAnalysis.h"
#include "editor/EditorNavigationTarget.h"

#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QWidget;

namespace Morvane {

class CompletionWindow;
class TextEditor;

// One open document of the main window: its tab, its code editor with the editor's add-ons,
// and what the window keeps about it. The window owns it; work that outlives a turn of the
// event loop holds it through shared_from_this and checks that the window still has it open.
class DocumentTab : public std::enable_shared_from_this<DocumentTab>, public EditorServices {
public:
    // A flag that a pending computation reads to learn that it is no longer wanted.
    using Cancellation = std::shared_ptr<std::atomic_bool>;
    // Tells the computation holding the flag, if any, that it is no longer wanted, and lets go of
    // the flag.
    static void cancel(Cancellation &cancellation);

    // An untitled document (no path) is dirty from the start.
    DocumentTab(QWidget *tab, TextEditor *editor, const EditorServices &services, QString name,
                std::optional<QString> filePath);

    // The page of the document in the tab control: the key of the document.
    QWidget *const Tab;
    TextEditor *const Editor;
    // The file name, or the untitled name.
    QString Name;
    // As passed in when the document was opened or saved; none while untitled.
    std::optional<QString> FilePath;
    // The editor's text as of its last change.
    QString CurrentText;
    // The text last read from or written to the file; none while untitled.
    std::optional<QString> SavedText;
    EditorAnalysis Analysis;
    Cancellation AnalysisCancellation;

    QPointer<Morvane::CompletionWindow> CompletionWindow;
    Cancellation HintCancellation;
    // 1-based lines.
    QSet<int> Breakpoints;
    // Where the debugged program is paused in this document.
    std::optional<int> ExecutionLine;

    // Hover navigation while the primary modifier is held.
    std::optional<EditorNavigationTarget> NavigationTarget;
    bool IsHoverActive = false;
    std::optional<QPointF> LastHoverPoint;

    int AnalysisVersion = 0;
    int HintVersion = 0;
    // The editor's line count when last seen, at least 1.
    int LastLineCount = 1;
    // The first line whose text the latest edit moved, should it change the line count.
    int LastEditShiftLine = 1;
    bool IsDirty = false;
    // The key just pressed was Enter without modifiers.
    bool EnterPressed = false;

    // The star before the tab's name while the document is the main file, and the tab's menu.
    QLabel *MainFileMark = nullptr;
    QMenu *TabContextMenu = nullptr;
};

} // namespace Morvane
