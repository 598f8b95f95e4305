#pragma once

#include "HelpTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QString>
#include <QStringList>

#include <ostream>

class QToolButton;
class QWidget;

namespace Morvane {
class HelpPageView;
struct HelpNavigationState;

// History entries in failure messages.
void PrintTo(const HelpNavigationState &entry, std::ostream *out);
} // namespace Morvane

namespace Morvane::Testing {

// The page a help host shows now; the pages it replaced wait hidden for their deletion.
HelpPageView *shownHelpPage(const QWidget &host);
// The page of the selected help tab.
HelpPageView *selectedHelpPage(MainWindow &window);

// The page's toolbar button whose tool tip reads the text, or none.
QToolButton *helpButton(const QWidget &page, const QString &toolTip);

// Clicks the page's link to the target and lets the navigation it starts run; false when
// there is none.
bool followHelpLink(HelpPageView &page, const QString &target);

// Lets posted clicks, scroll restores and deferred deletions run.
void settleHelp();

// Where the window's pictures go for people to look at.
QString helpScreenshotPath(const QString &name);

} // namespace Morvane::Testing
