#pragma once

#include <QString>

#include <variant>
#include <vector>

namespace Morvane {

// What an assistant answer is turned into before any widget exists. Texts keep their inline
// markers; ParseInlineMarkdown splits them into runs.

struct MarkdownParagraph {
    QString Text;

    bool operator==(const MarkdownParagraph &) const = default;
};

struct MarkdownHeading {
    // 1 to 6, the number of '#'.
    int Level = 1;
    QString Text;

    bool operator==(const MarkdownHeading &) const = default;
};

struct MarkdownRule {
    bool operator==(const MarkdownRule &) const = default;
};

struct MarkdownQuote {
    QString Text;

    bool operator==(const MarkdownQuote &) const = default;
};

// A bullet ("•") or the item's number with a full stop ("3.").
struct MarkdownListItem {
    QString Marker;
    QString Text;

    bool operator==(const MarkdownListItem &) const = default;
};

struct MarkdownList {
    std::vector<MarkdownListItem> Items;

    bool operator==(const MarkdownList &) const = default;
};

// A fenced block: the tag after the opening backticks (may be empty) and the code lines,
// joined with line feeds.
struct MarkdownCodeBlock {
    QString Language;
    QString Code;

    bool operator==(const MarkdownCodeBlock &) const = default;
};

using MarkdownBlock = std::variant<MarkdownParagraph, MarkdownHeading, MarkdownRule, MarkdownQuote,
                                   MarkdownList, MarkdownCodeBlock>;

// The blocks of an answer. Each line goes by the first rule that fits it: a fence, a blank
// line, a heading, a rule, a quote, a bullet, a numbered item, else a paragraph line. Lists
// keep the numbers they are written with, "---" after text is a rule, and no text is
// rejected: an unclosed fence runs to the end.
std::vector<MarkdownBlock> ParseAssistantMarkdown(const QString &text);

// The code of a fence with line feeds only and without the blank lines at its end.
QString NormalizeCodeBlockText(const QString &text);

// Whether a fence's tag asks for the coloured editor: "morvane" or "mv" in any case, or none.
bool IsMorvaneCodeLanguage(const QString &language);

// The font size of a heading: 20 for one '#' down to 13 for six.
int HeadingFontSize(int level);

} // namespace Morvane
