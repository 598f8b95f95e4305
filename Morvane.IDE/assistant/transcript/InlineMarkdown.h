#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace Morvane {

// A piece of running text: bold between "**" pairs, code between backticks, else plain.
struct InlineMarkdownRun {
    QString Text;
    bool Bold = false;
    bool Code = false;

    bool operator==(const InlineMarkdownRun &) const = default;
};

// The runs of a line of answer text, scanned from the start. A marker whose partner is
// missing, or that encloses nothing, stays in the text as a plain run of its own.
std::vector<InlineMarkdownRun> ParseInlineMarkdown(QStringView text);

} // namespace Morvane
