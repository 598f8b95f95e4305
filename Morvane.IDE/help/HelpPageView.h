#pragma once

#include "HelpDocument.h"
#include "HelpFolder.h"
#include "HelpRenderModel.h"

#include "editor/MaterialIcon.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace Morvane {

// The host buttons a page shows on the right of its toolbar, in this order when shown.
struct HelpHostButtons {
    bool ShowReturnToTab = false;
    bool ShowDock = false;
    bool ShowDetach = false;
};

struct HelpPageOptions {
    bool CanGoBack = false;
    bool CanGoHome = false;
    bool CanGoForward = false;
    HelpHostButtons HostButtons;
    // Where the page is scrolled to once it has been laid out.
    double ScrollOffset = 0;
    QString CodeFontFamily;
};

// What the page's controls do. Button and link actions run after the click has been
// handled, since most of them replace the page.
struct HelpPageActions {
    std::function<void(double)> OnScrollChanged;
    std::function<void()> OnBack;
    std::function<void()> OnHome;
    std::function<void()> OnForward;
    std::function<void()> OnReturnToTab;
    std::function<void()> OnDock;
    std::function<void()> OnDetach;
    std::function<void(const QString &)> OnLink;
};

// A help page as a host shows it: the toolbar (Back, Home, Forward and the host buttons)
// above the rendered body in a scroll area. Every scroll reports the vertical offset; the
// offset given is restored once, after the first layout.
class HelpPageView : public QWidget {
    Q_OBJECT

public:
    HelpPageView(HelpBlockList body, HelpPageOptions options, HelpPageActions actions,
                 QWidget *parent = nullptr);
    ~HelpPageView() override;

    // The widgets built again from the page's blocks with the current theme, at the offset
    // the page has now.
    void refreshTheme();

    QScrollArea &scrollArea() const { return *m_scrollArea; }
    const HelpBlockList &body() const { return m_body; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *createToolbar();
    // The action posted, so that it runs after the click that replaces this page.
    std::function<void()> posted(std::function<void()> action);
    void restoreScrollOffset();

    HelpBlockList m_body;
    HelpPageOptions m_options;
    HelpPageActions m_actions;
    QVBoxLayout *m_layout;
    QScrollArea *m_scrollArea = nullptr;
    double m_offset;
    bool m_restorePending = true;
};

// The page control for a page file: its body (none shows only the toolbar) rendered with
// links and images resolved against the file.
HelpPageView *CreateHelpPageControl(const HelpFolder &folder, const QString &pagePath,
                                    const HelpElement *body, HelpPageOptions options,
                                    HelpPageActions actions);

// A toolbar button with an icon in the button's text colour and a tool tip.
QToolButton *CreateHelpNavigationButton(MaterialIconKind kind, const QString &toolTip,
                                        bool isEnabled, std::function<void()> onClick);

} // namespace Morvane
