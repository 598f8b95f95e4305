/*
 * Turns each kind of help block into a widget by visiting the block's variant. Nested content
 * takes the same path again: list items and table cells call createPanel, which calls addBlocks,
 * which dispatches each inner block, so lists and tables may hold other blocks. The widgets are
 * made without a parent and get one when a layout takes them. The fonts and the link callback
 * given to the constructor are shared by the whole tree.
 */
#include "HelpWidgetBuilder.h"

#include "HelpBox.h"
#include "HelpCodeWidgets.h"
#include "HelpImageView.h"
#include "HelpInlineLineView.h"
#include "HelpTheme.h"
#include "support/Overloaded.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Morvane {

namespace {

bool isCentered(const HelpBlock &block) {
    // A rule has no Centered member, so it needs its own overload; the generic lambda takes the
    // other kinds.
    return std::visit(Overloaded{[](const HelpRule &) { return false; },
                                 [](const auto &value) { return value.Centered; }},
                      block.Value);
}

// Blocks that stretch keep their text aligned themselves; the others take their own width.
Qt::Alignment alignmentOf(const HelpBlock &block) {
    const bool sized = std::holds_alternative<HelpImage>(block.Value);
    if (isCentered(block))
        return Qt::AlignHCenter;
    // An empty alignment lets the layout stretch the widget over the full width, which word wrap
    // needs. An image that is not centred is pinned left instead and so is not stretched.
    return sized ? Qt::AlignLeft : Qt::Alignment();
}

QLabel *createLabel(const QString &text, const QFont &font, bool centered, QWidget *parent) {
    auto *label = new QLabel(parent);
    // The format is set before the text, because a QLabel's default is to guess whether its text
    // is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment((centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

} // namespace

HelpWidgetBuilder::HelpWidgetBuilder(HelpTextFonts fonts,
                                     std::function<void(const QString &)> onLink)
    : m_fonts(std::move(fonts))
    , m_onLink(std::move(onLink)) {}

void HelpWidgetBuilder::addBlocks(const HelpBlockList &blocks, QBoxLayout &panel) const {
    for (const HelpBlock &block : blocks) {
        // A null widget, from an image that could not be decoded, is skipped and the blocks after
        // it are still added.
        if (QWidget *widget = createBlockWidget(block))
            panel.addWidget(widget, 0, alignmentOf(block));
    }
}

QWidget *HelpWidgetBuilder::createBlockWidget(const HelpBlock &block) const {
    // The lambdas must agree on one return type, so those that make a derived widget state QWidget
    // * outright. A new kind of block does not compile until it has a case here.
    return std::visit(
        Overloaded{
            [&](const HelpTextBlock &text) { return createTextBlock(text); },
            [&](const HelpHeadingBlock &heading) { return createHeading(heading); },
            [&](const HelpHyperlink &link) -> QWidget * {
                // A link standing alone becomes a line with one inline; the line takes over the
                // link's margin and centring.
                return new HelpInlineLineView({link.Margin, link.Centered, {link}}, m_fonts,
                                              m_onLink);
            },
            [&](const HelpInlineLine &line) -> QWidget * {
                return new HelpInlineLineView(line, m_fonts, m_onLink);
            },
            [&](const HelpList &list) { return createList(list); },
            [&](const HelpListItem &item) { return createListItem(item); },
            [&](const HelpRule &) { return createRule(); },
            [&](const HelpCodeBlock &code) { return createHelpCodeBlockWidget(code, m_fonts); },
            [&](const HelpImage &image) -> QWidget * { return HelpImageView::create(image); },
            [&](const HelpTable &table) { return createTable(table); },
        },
        block.Value);
}

QWidget *HelpWidgetBuilder::createTextBlock(const HelpTextBlock &text) const {
    QLabel *label = createLabel(
        text.Text, m_fonts.textFont(text.FontSize, text.Weight, text.Italic, text.Underline),
        text.Centered, nullptr);
    label->setContentsMargins(text.Margin.toMargins());
    return label;
}

QWidget *HelpWidgetBuilder::createHeading(const HelpHeadingBlock &heading) const {
    auto *box =
        new HelpBox({QMarginsF(0, 10, 0, 6), QMarginsF(0, 1, 0, 1), QMarginsF(12, 6, 12, 6),
                     helpBrush(HelpBrush::HeadingBackground), helpBrush(HelpBrush::ButtonShadow)});
    QLabel *label = createLabel(heading.Text, m_fonts.textFont(18, 700), heading.Centered, box);
    // The palette is copied, changed and set back, so only the text colour differs from the
    // label's own.
    QPalette palette = label->palette();
    palette.setBrush(QPalette::WindowText, helpBrush(HelpBrush::HeadingForeground));
    label->setPalette(palette);
    box->contentLayout().addWidget(label);
    return box;
}

QWidget *HelpWidgetBuilder::createPanel(const HelpBlockList &blocks, int spacing) const {
    auto *panel = new QWidget();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addBlocks(blocks, *layout);
    return panel;
}

QWidget *HelpWidgetBuilder::createList(const HelpList &list) const {
    auto *panel = new QWidget();
    auto *layout = new QVBoxLayout(panel);
    // The indent adds up with nesting, since a list inside an item is built here again with its
    // own 24 pixels.
    layout->setContentsMargins(24, 0, 0, 0);
    layout->setSpacing(0);
    for (const HelpListItem &item : list.Items)
        layout->addWidget(createListItem(item), 0,
                          item.Centered ? Qt::AlignHCenter : Qt::Alignment());
    return panel;
}

QWidget *HelpWidgetBuilder::createListItem(const HelpListItem &item) const {
    auto *row = new QWidget();
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    QLabel *marker = createLabel(item.Marker, m_fonts.textFont(14, 700), false, row);
    // createLabel turns wrapping on; the marker must stay on one line and keep its own width,
    // while the stretch of 1 gives the content the rest of the row.
    marker->setWordWrap(false);
    marker->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(marker, 0, Qt::AlignTop);
    layout->addWidget(createPanel(item.Content, 4), 1);
    return row;
}

QWidget *HelpWidgetBuilder::createRule() const {
    const QMarginsF margin(0, 8, 0, 8);
    auto *rule = new HelpBox({margin, {}, {}, helpBrush(HelpBrush::ButtonShadow), Qt::NoBrush});
    // The margins lie inside the fixed height: 8 + 1 + 8 gives 17 pixels, of which one is left for
    // the line.
    rule->setFixedHeight(int(margin.top() + 1 + margin.bottom()));
    return rule;
}

QWidget *HelpWidgetBuilder::createTable(const HelpTable &table) const {
    auto *grid = new QWidget();
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 4, 0, 8);
    layout->setSpacing(0);
    for (int row = 0; row < int(table.Rows.size()); ++row) {
        const std::vector<HelpTableCell> &cells = table.Rows[std::size_t(row)];
        // Rows may differ in length; a short row leaves its last grid places empty.
        for (int column = 0; column < int(cells.size()); ++column) {
            const HelpTableCell &cell = cells[std::size_t(column)];
            auto *box =
                new HelpBox({{},
                             QMarginsF(1, 1, 1, 1),
                             QMarginsF(8, 6, 8, 6),
                             cell.IsHeader ? helpBrush(HelpBrush::ButtonFace) : QBrush(Qt::NoBrush),
                             helpBrush(HelpBrush::ButtonShadow)});
            box->contentLayout().addWidget(createPanel(cell.Content, 4));
            layout->addWidget(box, row, column);
        }
    }
    // Spare width goes to the last column; with three columns that is index 2.
    layout->setColumnStretch(table.ColumnCount - 1, 1);
    return grid;
}

} // namespace Morvane
