/*
 * Builds a page's toolbar and scroll area from its blocks and keeps the scroll offset through
 * layout and theme changes. The constructor calls build, and the first show posts
 * restoreScrollOffset. Until that has run, m_restorePending makes the scroll bar's changes go
 * unreported, so they cannot overwrite the offset kept in m_offset. refreshTheme throws the
 * widgets away and takes the same path again from the stored blocks.
 */
#include "HelpPageView.h"

#include "HelpBox.h"
#include "HelpIconButton.h"
#include "HelpRenderer.h"
#include "HelpTheme.h"
#include "HelpWidgetBuilder.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace Morvane {

QToolButton *CreateHelpNavigationButton(MaterialIconKind kind, const QString &toolTip,
                                        bool isEnabled, std::function<void()> onClick) {
    QToolButton *button = createHelpIconButton(kind, toolTip, std::move(onClick));
    button->setEnabled(isEnabled);
    return button;
}

HelpPageView *CreateHelpPageControl(const HelpFolder &folder, const QString &pagePath,
                                    const HelpElement *body, HelpPageOptions options,
                                    HelpPageActions actions) {
    // The view keeps these blocks and not the element or the folder. It is returned without a
    // parent, so the caller owns it until a host takes it.
    HelpBlockList blocks;
    if (body)
        HelpRenderer(folder, pagePath).RenderHelpElements(*body, blocks, false);
    return new HelpPageView(std::move(blocks), std::move(options), std::move(actions));
}

// The offset is read from the member m_options, because the parameter has been moved from by then;
// m_options must stay declared before m_offset. A negative offset becomes 0.
HelpPageView::HelpPageView(HelpBlockList body, HelpPageOptions options, HelpPageActions actions,
                           QWidget *parent)
    : QWidget(parent)
    , m_body(std::move(body))
    , m_options(std::move(options))
    , m_actions(std::move(actions))
    , m_layout(new QVBoxLayout(this))
    , m_offset(std::max(0.0, m_options.ScrollOffset)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    build();
}

// Children go after the members: no scroll report may reach the actions then.
HelpPageView::~HelpPageView() {
    m_scrollArea->verticalScrollBar()->disconnect(this);
}

// An empty action gives a click that does nothing. The view is the context of the posted call, so
// Qt drops the call if the view is destroyed first.
std::function<void()> HelpPageView::posted(std::function<void()> action) {
    return [this, action = std::move(action)] {
        if (action)
            QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
    };
}

QWidget *HelpPageView::createToolbar() {
    auto *border = new HelpBox({{},
                                QMarginsF(0, 0, 0, 1),
                                QMarginsF(0, 8, 0, 8),
                                Qt::NoBrush,
                                helpBrush(HelpBrush::ButtonShadow)});
    auto *toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(20, 8, 20, 0);
    toolbar->setSpacing(0);
    auto *navigation = new QHBoxLayout();
    navigation->setSpacing(6);
    navigation->addWidget(CreateHelpNavigationButton(MaterialIconKind::ArrowLeft,
                                                     QStringLiteral("Back"), m_options.CanGoBack,
                                                     posted(m_actions.OnBack)));
    navigation->addWidget(CreateHelpNavigationButton(MaterialIconKind::Home, QStringLiteral("Home"),
                                                     m_options.CanGoHome,
                                                     posted(m_actions.OnHome)));
    navigation->addWidget(
        CreateHelpNavigationButton(MaterialIconKind::ArrowRight, QStringLiteral("Forward"),
                                   m_options.CanGoForward, posted(m_actions.OnForward)));
    toolbar->addLayout(navigation);
    // Takes the free width, which pushes the host buttons to the right edge.
    toolbar->addStretch(1);
    auto *hostButtons = new QHBoxLayout();
    hostButtons->setSpacing(6);
    // Host buttons that do not apply are left out, while the navigation buttons stay in place,
    // disabled.
    const HelpHostButtons &shown = m_options.HostButtons;
    if (shown.ShowReturnToTab)
        hostButtons->addWidget(CreateHelpNavigationButton(
            MaterialIconKind::Tab, QStringLiteral("Move help viewer back to tab"), true,
            posted(m_actions.OnReturnToTab)));
    if (shown.ShowDock)
        hostButtons->addWidget(CreateHelpNavigationButton(MaterialIconKind::DockLeft,
                                                          QStringLiteral("Dock help viewer left"),
                                                          true, posted(m_actions.OnDock)));
    if (shown.ShowDetach)
        hostButtons->addWidget(CreateHelpNavigationButton(MaterialIconKind::OpenInNew,
                                                          QStringLiteral("Detach help viewer"),
                                                          true, posted(m_actions.OnDetach)));
    toolbar->addLayout(hostButtons);
    border->contentLayout().addLayout(toolbar);
    return border;
}

// Expects m_layout to be empty, and points m_scrollArea at the new scroll area; refreshTheme
// clears the old items first.
void HelpPageView::build() {
    m_layout->addWidget(createToolbar());

    m_scrollArea = new QScrollArea();
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so its lines wrap there rather than need a
    // horizontal bar.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    auto *panel = new QVBoxLayout(content);
    panel->setContentsMargins(20, 16, 20, 16);
    panel->setSpacing(10);
    const HelpWidgetBuilder builder(HelpTextFonts(font(), m_options.CodeFontFamily),
                                    [this](const QString &target) {
                                        if (m_actions.OnLink)
                                            m_actions.OnLink(target);
                                    });
    builder.addBlocks(m_body, *panel);
    // Keeps the blocks of a short page at the top instead of spreading them over the height.
    panel->addStretch(1);
    m_scrollArea->setWidget(content);
    // The page is drawn over its host's background, as every other part of the page is: a
    // scroll area would fill it with whatever palette the page inherited when it was built.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_layout->addWidget(m_scrollArea, 1);

    // The view is the receiver of this connection, which is what lets disconnect(this) in the
    // destructor and in refreshTheme cut it.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_restorePending)
            return;
        m_offset = std::max(0, value);
        if (m_actions.OnScrollChanged)
            m_actions.OnScrollChanged(m_offset);
    });
}

void HelpPageView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Posted so that layout can give the bar its range first; a value set too early would be
    // clamped to the old range. Later shows find the flag cleared and leave the scrolling alone.
    if (m_restorePending)
        QMetaObject::invokeMethod(this, &HelpPageView::restoreScrollOffset, Qt::QueuedConnection);
}

void HelpPageView::restoreScrollOffset() {
    // Two calls can be queued, for instance by a theme change before the first has run; the second
    // ends here.
    if (!m_restorePending)
        return;
    QScrollBar &bar = *m_scrollArea->verticalScrollBar();
    // The bar clamps the value: an offset of 1200 on a page that now scrolls to 900 gives 900,
    // which m_offset then takes over. The flag is cleared after this line so that the change is
    // reported once, below, and also when the value did not change.
    bar.setValue(int(std::lround(m_offset)));
    m_restorePending = false;
    m_offset = std::max(0, bar.value());
    if (m_actions.OnScrollChanged)
        m_actions.OnScrollChanged(m_offset);
}

void HelpPageView::refreshTheme() {
    // The old widgets may be inside a click still being handled, so they go later; their
    // scrolling reports nothing from now on.
    m_scrollArea->verticalScrollBar()->disconnect(this);
    // takeAt hands over the layout item but not its widget, so the item is deleted here. The
    // widget remains a child of the view until its deferred deletion, and is hidden so as not to
    // show beside the new ones.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Set before build, so that m_offset carries the present position over to the new scroll area.
    // A hidden page is restored by its next showEvent.
    m_restorePending = true;
    build();
    if (isVisible())
        QMetaObject::invokeMethod(this, &HelpPageView::restoreScrollOffset, Qt::QueuedConnection);
}

} // namespace Morvane
