/*
 * Finds the parts of the help window that a test works on and lets pending events run after a
 * click. A lookup starts at the window's tab control, goes on to the selected tab and then to the
 * page inside it, and gives null as soon as one of these steps finds nothing.
 */
#include "HelpWindowTestSupport.h"

#include "help/HelpNavigationState.h"
#include "help/HelpPageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QTabWidget>
#include <QToolButton>

namespace Morvane {

void PrintTo(const HelpNavigationState &entry, std::ostream *out) {
    *out << '{' << entry.Uri.toStdString() << ", " << entry.ScrollOffset << '}';
}

} // namespace Morvane

namespace Morvane::Testing {

HelpPageView *shownHelpPage(const QWidget &host) {
    for (HelpPageView *page : host.findChildren<HelpPageView *>(Qt::FindDirectChildrenOnly)) {
        // isHidden asks about the page itself, so a shown page is still found while the window
        // around it is hidden.
        if (!page->isHidden())
            return page;
    }
    return nullptr;
}

HelpPageView *selectedHelpPage(MainWindow &window) {
    const auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("EditorTabControl"));
    const QWidget *selected = tabs ? tabs->currentWidget() : nullptr;
    return selected ? shownHelpPage(*selected) : nullptr;
}

QToolButton *helpButton(const QWidget &page, const QString &toolTip) {
    for (QToolButton *button : page.findChildren<QToolButton *>()) {
        if (button->toolTip().contains(toolTip))
            return button;
    }
    return nullptr;
}

bool followHelpLink(HelpPageView &page, const QString &target) {
    const bool clicked = clickHelpLink(page, target);
    settleHelp();
    return clicked;
}

void settleHelp() {
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions waiting, so they are sent by hand; further turns
        // serve what earlier ones posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString helpScreenshotPath(const QString &name) {
    const QString folder = QStringLiteral(MORVANE_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

} // namespace Morvane::Testing
