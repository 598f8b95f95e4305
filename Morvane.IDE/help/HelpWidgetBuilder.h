#pragma once

#include "HelpRenderModel.h"
#include "HelpTextFonts.h"

#include <functional>

class QBoxLayout;
class QWidget;

namespace Morvane {

// Turns render blocks into widgets with the current theme's brushes. Text is always plain:
// markup written as text in a page is shown as it stands.
class HelpWidgetBuilder {
public:
    HelpWidgetBuilder(HelpTextFonts fonts, std::function<void(const QString &)> onLink);

    // Each block's widget added to the panel in order, with its alignment.
    void addBlocks(const HelpBlockList &blocks, QBoxLayout &panel) const;

    // None for an image that cannot be decoded.
    QWidget *createBlockWidget(const HelpBlock &block) const;

private:
    QWidget *createTextBlock(const HelpTextBlock &text) const;
    QWidget *createHeading(const HelpHeadingBlock &heading) const;
    QWidget *createList(const HelpList &list) const;
    QWidget *createListItem(const HelpListItem &item) const;
    QWidget *createRule() const;
    QWidget *createTable(const HelpTable &table) const;
    // A vertical panel holding the blocks, with the given spacing.
    QWidget *createPanel(const HelpBlockList &blocks, int spacing) const;

    HelpTextFonts m_fonts;
    std::function<void(const QString &)> m_onLink;
};

} // namespace Morvane
