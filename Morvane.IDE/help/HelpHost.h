#pragma once

#include "HelpNavigationState.h"
#include "HelpPageDefinition.h"
#include "HelpPageView.h"

#include <functional>
#include <memory>

class QWidget;

namespace Morvane {

// Where a help page is shown: a help tab among the document tabs (any number), the one
// viewer docked left of the editors, or the one detached window.
enum class HelpHostKind { Tab, DockedViewer, DetachedViewer };

// A tab moves to the dock or a window; the detached window moves back to a tab or to the
// dock; the docked viewer's header has buttons of its own.
HelpHostButtons helpHostButtons(HelpHostKind kind);

// A place showing one page at a time, with its own back and forward history. Hosts are
// held by shared pointers, so a page's buttons can tell when their host is gone.
class HelpHost : public std::enable_shared_from_this<HelpHost> {
public:
    virtual ~HelpHost() = default;

    HelpHostKind kind() const { return m_kind; }

    // True when navigating to the address needs no loading: the host shows it already
    // (addresses compare ignoring case).
    virtual bool isShowing(const QString &address) const;

    QString Uri;
    HelpHistory BackStack;
    HelpHistory ForwardStack;
    // Follows the user's scrolling, so history and moves carry the current offset.
    double ScrollOffset = 0;

protected:
    HelpHost(HelpHostKind kind, QString uri);

private:
    HelpHostKind m_kind;
};

// Each stack of the host replaced by copies of the entries, in order.
void TransferHelpViewerHistory(const HelpHistory &backEntries, const HelpHistory &forwardEntries,
                               HelpHost &host);

// A help page open as a tab.
class HelpPageTab final : public HelpHost {
public:
    // The tab item is the page the window's tab control shows for this tab.
    HelpPageTab(QWidget *tab, QString uri, QString title);

    QWidget *Tab;
    QString Title;
};

// The docked viewer or the detached window: the window fills in how its title and content
// are shown and how the host is brought forward.
class HelpViewerSurface final : public HelpHost {
public:
    HelpViewerSurface(HelpHostKind kind, QString uri,
                      std::function<void(const QString &)> applyTitle,
                      std::function<void(QWidget *)> applyContent, std::function<void()> reveal);

    bool isShowing(const QString &address) const override;

    // Takes over the definition's address and offset, then shows its title and content.
    void ApplyDefinition(const HelpPageDefinition &definition);

    std::function<void(const QString &)> ApplyTitle;
    // Receives the page control; the one it replaces should be deleted later, not at once,
    // since a click on it may still be running.
    std::function<void(QWidget *)> ApplyContent;
    std::function<void()> Reveal;
    bool IsLoaded = false;
};

// The detached window and its surface.
struct DetachedHelpViewer {
    QWidget *Window = nullptr;
    std::shared_ptr<HelpViewerSurface> Surface;

    bool operator==(const DetachedHelpViewer &) const = default;
};

} // namespace Morvane
