#pragma once

#include "HelpCodeColoring.h"

#include <QMarginsF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace Morvane {

// What a help page body is turned into before any widget exists: blocks stacked in panels,
// lines of word blocks, styled code runs. Sizes and margins are in device-independent pixels.

// A wrapped text block; a word block of an inline line is one too.
struct HelpTextBlock {
    QString Text;
    int FontSize = 14;
    int Weight = 400;
    QMarginsF Margin;
    bool Centered = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const HelpTextBlock &) const = default;
};

// An h2 heading on its band.
struct HelpHeadingBlock {
    QString Text;
    bool Centered = false;

    bool operator==(const HelpHeadingBlock &) const = default;
};

// Link text, always underlined; the target is what the link opens and its tool tip.
struct HelpHyperlink {
    QString Text;
    QString Target;
    QMarginsF Margin;
    bool Centered = false;
    bool Italic = false;
    int Weight = 400;

    bool operator==(const HelpHyperlink &) const = default;
};

// A boxed piece of code inside running text.
struct HelpInlineCode {
    QString Text;
    QMarginsF Margin;
    bool Centered = false;

    bool operator==(const HelpInlineCode &) const = default;
};

using HelpInlineItem = std::variant<HelpTextBlock, HelpHyperlink, HelpInlineCode>;

// One line of word blocks, links and inline code, wrapped between items.
struct HelpInlineLine {
    QMarginsF Margin;
    bool Centered = false;
    std::vector<HelpInlineItem> Items;

    bool operator==(const HelpInlineLine &) const = default;
};

struct HelpRule {
    bool operator==(const HelpRule &) const = default;
};

// A code sample with its copy button; Code is the text the button copies.
struct HelpCodeBlock {
    QString Code;
    bool Centered = false;
    std::vector<HelpCodeLine> Lines;

    bool operator==(const HelpCodeBlock &) const = default;
};

// An image file that exists inside the help folder (a missing one becomes a text block).
struct HelpImage {
    QString FilePath;
    std::optional<double> Width;
    std::optional<double> Height;
    QMarginsF Margin;
    bool Centered = false;

    bool operator==(const HelpImage &) const = default;
};

struct HelpBlock;

// A marker beside a panel of blocks.
struct HelpListItem {
    QString Marker;
    bool Centered = false;
    std::vector<HelpBlock> Content;

    bool operator==(const HelpListItem &) const;
};

// A list panel: indented, its items stacked without spacing.
struct HelpList {
    bool Centered = false;
    std::vector<HelpListItem> Items;

    bool operator==(const HelpList &) const;
};

struct HelpTableCell {
    bool IsHeader = false;
    bool Centered = false;
    std::vector<HelpBlock> Content;

    bool operator==(const HelpTableCell &) const;
};

// Rows may hold fewer cells than there are columns; the last column takes the rest.
struct HelpTable {
    bool Centered = false;
    int ColumnCount = 0;
    std::vector<std::vector<HelpTableCell>> Rows;

    bool operator==(const HelpTable &) const;
};

struct HelpBlock {
    std::variant<HelpTextBlock, HelpHeadingBlock, HelpHyperlink, HelpInlineLine, HelpList,
                 HelpListItem, HelpRule, HelpCodeBlock, HelpImage, HelpTable>
        Value;

    bool operator==(const HelpBlock &) const = default;
};

using HelpBlockList = std::vector<HelpBlock>;

inline bool HelpListItem::operator==(const HelpListItem &) const = default;
inline bool HelpList::operator==(const HelpList &) const = default;
inline bool HelpTableCell::operator==(const HelpTableCell &) const = default;
inline bool HelpTable::operator==(const HelpTable &) const = default;

} // namespace Morvane
