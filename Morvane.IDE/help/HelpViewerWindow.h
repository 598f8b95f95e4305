#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

class QWidget;

namespace Morvane {

class HelpPageTab;

// What the help viewer needs of the main window, which owns the tab control, the dock and
// the detached window. UI thread only.
class HelpViewerWindow {
public:
    virtual ~HelpViewerWindow() = default;

    virtual void AppendOutput(const QString &text) = 0;
    virtual void SetStatus(const QString &text) = 0;
    // Awaits the action; a failure is reported as every command's is and goes no further.
    virtual QCoro::Task<> RunUiGuardedAsync(std::function<QCoro::Task<>()> action) = 0;
    // The family code samples are shown in.
    virtual QString GetConfiguredEditorFontFamily() const = 0;

    // The tab's page control becomes its tab item's content (the old one deleted later) and
    // its header is built again from its title.
    virtual void setHelpPageTabContent(HelpPageTab &tab, QWidget *content) = 0;
    // Selects the tab, then refreshes the navigation lists and the document state.
    virtual void selectHelpPageTab(HelpPageTab &tab) = 0;

    // The moves between hosts, started by a page's host buttons.
    virtual void MoveHelpPageToDock(HelpPageTab &tab) = 0;
    virtual QCoro::Task<> MoveHelpPageToDetachedAsync(HelpPageTab &tab) = 0;
    virtual void DockHelpViewerLeft(const QString &address) = 0;
    virtual QCoro::Task<> DetachHelpViewerAsync(const QString &address) = 0;
    virtual void CloseDockedHelpViewer() = 0;
    virtual void closeDetachedHelpViewer() = 0;
    virtual void MoveDockedHelpViewerToTab() = 0;
    virtual void MoveDetachedHelpViewerToTab() = 0;
};

} // namespace Morvane
