/*
 * Keeps what a place showing a help page has to remember: its address, its history and its scroll
 * offset. A tab judges whether it shows an address by the address alone, while a viewer surface
 * must also have had a page applied. Surfaces reach the window through callbacks.
 */
#include "HelpHost.h"

#include "support/NameComparison.h"

namespace Morvane {

HelpHostButtons helpHostButtons(HelpHostKind kind) {
    switch (kind) {
    case HelpHostKind::Tab:
        return {false, true, true};
    case HelpHostKind::DockedViewer:
        return {false, false, false};
    case HelpHostKind::DetachedViewer:
        return {true, true, false};
    }
    return {};
}

HelpHost::HelpHost(HelpHostKind kind, QString uri)
    : Uri(std::move(uri))
    , m_kind(kind) {}

bool HelpHost::isShowing(const QString &address) const {
    return namesEqual(Uri, address);
}

void TransferHelpViewerHistory(const HelpHistory &backEntries, const HelpHistory &forwardEntries,
                               HelpHost &host) {
    host.BackStack = backEntries;
    host.ForwardStack = forwardEntries;
}

HelpPageTab::HelpPageTab(QWidget *tab, QString uri, QString title)
    : HelpHost(HelpHostKind::Tab, std::move(uri))
    , Tab(tab)
    , Title(std::move(title)) {}

HelpViewerSurface::HelpViewerSurface(HelpHostKind kind, QString uri,
                                     std::function<void(const QString &)> applyTitle,
                                     std::function<void(QWidget *)> applyContent,
                                     std::function<void()> reveal)
    : HelpHost(kind, std::move(uri))
    , ApplyTitle(std::move(applyTitle))
    , ApplyContent(std::move(applyContent))
    , Reveal(std::move(reveal)) {}

bool HelpViewerSurface::isShowing(const QString &address) const {
    // The constructor stores an address before any page has been applied, so comparing addresses
    // alone would make the first navigation look finished.
    return IsLoaded && HelpHost::isShowing(address);
}

void HelpViewerSurface::ApplyDefinition(const HelpPageDefinition &definition) {
    // The state is set before the callbacks run, so one that looks at this host finds the new
    // page's address and offset.
    Uri = definition.Uri;
    IsLoaded = true;
    ScrollOffset = definition.ScrollOffset;
    // Calling an empty std::function throws, so a callback that was not supplied is skipped.
    if (ApplyTitle)
        ApplyTitle(definition.Title);
    if (ApplyContent)
        ApplyContent(definition.Content);
}

} // namespace Morvane
