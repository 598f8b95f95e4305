#pragma once

#include "AppVersionText.h"
#include "HelpFolder.h"
#include "HelpHost.h"
#include "HelpViewerWindow.h"

#include <optional>

namespace Morvane {

// Loading pages into hosts, their history and the links they follow. The window keeps the
// hosts; this keeps no state of its own beyond the folder and the version text.
class HelpViewer {
public:
    HelpViewer(HelpViewerWindow &window, HelpFolder folder,
               QString versionText = GetAppVersionText());

    const HelpFolder &folder() const { return m_folder; }

    // Reads the page and builds its control with the host's history, buttons and offset.
    // Errors of resolving and reading propagate.
    HelpPageDefinition LoadHelpPage(const QString &address, HelpHost &host);

    // The host takes over the definition and shows it: a tab through the window, a surface
    // by ApplyDefinition and Reveal.
    void showHelpPage(HelpHost &host, const HelpPageDefinition &definition);

    // Shows the address in the host, writing "Opened help page <title>." When the host
    // shows it already and no offset is given it is only brought forward. With
    // pushHistory the current page goes onto the back stack and the forward stack empties.
    void NavigateHelpPage(HelpHost &host, const QString &address, bool pushHistory,
                          std::optional<double> scrollOffset = std::nullopt);
    void NavigateHelpBack(HelpHost &host);
    void NavigateHelpForward(HelpHost &host);
    void NavigateHelpHome(HelpHost &host);

    // Help addresses, and help pages inside the help folder given as files, go to
    // navigateHelp; web and mail addresses to the desktop's handler; anything else fails.
    // Every failure is reported as "Link failed: <message>".
    void OpenHyperlink(const QString &href,
                       const std::function<void(const QString &)> &navigateHelp);

private:
    // The current page goes onto `to`; the page on top of `from` is shown at its offset.
    void stepThroughHistory(HelpHost &host, HelpHistory &from, HelpHistory &to);
    HelpPageActions actionsFor(HelpHost &host);
    void bringForward(HelpHost &host);
    QString localHelpPageAddress(const QString &href) const;

    HelpViewerWindow &m_window;
    HelpFolder m_folder;
    QString m_versionText;
};

} // namespace Morvane
