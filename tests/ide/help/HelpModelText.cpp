/*
 * Turns a tree of render blocks into one line of text, so that a test can compare a whole page
 * with a string. describeAll joins the blocks of a list with spaces, and describe writes one block
 * by asking which alternative its variant holds. Lists, list items and table cells hold blocks of
 * their own and go back through describeAll, so nesting in the model shows up as nested brackets.
 * Flags shared by several kinds, centring and margin, are written by two small helpers so that
 * they look the same everywhere.
 */
#include "HelpModelText.h"

#include <QFileInfo>
#include <QStringList>

namespace Morvane::Testing {

namespace {

// A margin is written as left, top, right, bottom: a bottom margin of 2 alone gives "|m0,0,0,2",
// and a margin of zeros gives nothing.
QString marginText(const QMarginsF &margin) {
    if (margin.isNull())
        return QString();
    return QStringLiteral("|m%1,%2,%3,%4")
        .arg(margin.left())
        .arg(margin.top())
        .arg(margin.right())
        .arg(margin.bottom());
}

QString centredText(bool centered) {
    return centered ? QStringLiteral("|c") : QString();
}

// The order of flags is fixed: size, weight, i, u, c, margin. Size and weight are bare numbers, so
// size 24 with weight 700 reads "|24|700", while "|700" alone is a weight at size 14.
QString describe(const HelpTextBlock &text) {
    QString flags;
    if (text.FontSize != 14)
        flags += u'|' + QString::number(text.FontSize);
    if (text.Weight != 400)
        flags += u'|' + QString::number(text.Weight);
    if (text.Italic)
        flags += QStringLiteral("|i");
    if (text.Underline)
        flags += QStringLiteral("|u");
    return QStringLiteral("T(") + text.Text + flags + centredText(text.Centered) +
           marginText(text.Margin) + u')';
}

QString describe(const HelpHyperlink &link) {
    QString flags;
    if (link.Weight != 400)
        flags += u'|' + QString::number(link.Weight);
    if (link.Italic)
        flags += QStringLiteral("|i");
    return QStringLiteral("A(") + link.Text + u'>' + link.Target + flags +
           centredText(link.Centered) + marginText(link.Margin) + u')';
}

QString describe(const HelpInlineCode &code) {
    return QStringLiteral("C(") + code.Text + centredText(code.Centered) + marginText(code.Margin) +
           u')';
}

// Declared ahead because describeAll and describe for a block call each other.
QString describe(const HelpBlock &block);

QString describeAll(const std::vector<HelpBlock> &blocks) {
    QStringList parts;
    for (const HelpBlock &block : blocks)
        parts.append(describe(block));
    return parts.join(u' ');
}

QString describe(const HelpListItem &item) {
    return QStringLiteral("LI(") + item.Marker + centredText(item.Centered) + QStringLiteral(")[") +
           describeAll(item.Content) + u']';
}

QString describe(const HelpBlock &block) {
    if (const auto *text = std::get_if<HelpTextBlock>(&block.Value))
        return describe(*text);
    if (const auto *heading = std::get_if<HelpHeadingBlock>(&block.Value))
        return QStringLiteral("H2(") + heading->Text + centredText(heading->Centered) + u')';
    if (const auto *link = std::get_if<HelpHyperlink>(&block.Value))
        return describe(*link);
    if (const auto *line = std::get_if<HelpInlineLine>(&block.Value)) {
        QStringList items;
        // The generic lambda lets overload resolution pick the describe that fits the item's type,
        // so a new kind of inline item needs its own overload before this compiles.
        for (const HelpInlineItem &item : line->Items)
            items.append(std::visit([](const auto &value) { return describe(value); }, item));
        return QStringLiteral("L") + centredText(line->Centered) + marginText(line->Margin) + u'[' +
               items.join(u' ') + u']';
    }
    if (const auto *list = std::get_if<HelpList>(&block.Value)) {
        QStringList items;
        for (const HelpListItem &item : list->Items)
            items.append(describe(item));
        return QStringLiteral("UL") + centredText(list->Centered) + u'[' + items.join(u' ') + u']';
    }
    if (const auto *item = std::get_if<HelpListItem>(&block.Value))
        return describe(*item);
    if (std::holds_alternative<HelpRule>(block.Value))
        return QStringLiteral("HR");
    if (const auto *code = std::get_if<HelpCodeBlock>(&block.Value))
        return QStringLiteral("CODE(") + code->Code + centredText(code->Centered) + u')';
    if (const auto *image = std::get_if<HelpImage>(&block.Value)) {
        // A size that is not set reads "-", which keeps width and height at fixed places in the
        // text.
        const auto size = [](const std::optional<double> &value) {
            return value ? QString::number(*value) : QStringLiteral("-");
        };
        // The bare file name keeps the expected text free of the folder the fixture happens to
        // use.
        return QStringLiteral("IMG(") + QFileInfo(image->FilePath).fileName() + u'|' +
               size(image->Width) + u'|' + size(image->Height) + centredText(image->Centered) +
               marginText(image->Margin) + u')';
    }
    // The last alternative is taken without a test. A block kind added to the variant without a
    // branch above makes std::get throw std::bad_variant_access here.
    const auto &table = std::get<HelpTable>(block.Value);
    QStringList rows;
    for (const std::vector<HelpTableCell> &row : table.Rows) {
        QStringList cells;
        for (const HelpTableCell &cell : row)
            cells.append((cell.IsHeader ? QStringLiteral("TH") : QStringLiteral("TD")) +
                         centredText(cell.Centered) + u'[' + describeAll(cell.Content) + u']');
        rows.append(u'[' + cells.join(u' ') + u']');
    }
    // The column count is the one stored in the model, not counted from the rows, so a test sees
    // when the two differ.
    return QStringLiteral("TABLE(") + QString::number(table.ColumnCount) +
           centredText(table.Centered) + QStringLiteral(")[") + rows.join(u' ') + u']';
}

} // namespace

QString describeBlocks(const HelpBlockList &blocks) {
    return describeAll(blocks);
}

} // namespace Morvane::Testing
