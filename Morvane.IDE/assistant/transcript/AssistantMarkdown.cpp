/*
 * Turns an answer's text into a list of block values in one forward pass over its lines.
 * ParseAssistantMarkdown tests each line against the rules in order; lines that fit none gather in
 * a paragraph, which is flushed before another block begins and at the end. The helpers that take
 * several lines share the loop's index: they leave it on the last line they used, or past the end
 * for an unclosed fence, and the loop's own increment moves on from there.
 */
#include "AssistantMarkdown.h"

#include "support/TextTrimming.h"

#include "support/NameComparison.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace Morvane {

namespace {

const QString Fence = QStringLiteral("```");

QRegularExpression linePattern(const char *pattern) {
    return QRegularExpression(QString::fromLatin1(pattern),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// The line rules after the fence and the blank line. \s and \d stand for every Unicode space
// and digit, so a numbered item may be written in any digits; only those the user's locale
// reads keep their number.
struct LinePatterns {
    // White space must follow one to six '#', so seven of them, or "#title" without a space, stay
    // paragraph text.
    QRegularExpression Heading = linePattern(R"(^\s{0,3}(#{1,6})\s+(.+)$)");
    // Tested on the trimmed line.
    QRegularExpression Rule = linePattern(R"(^(-{3,}|\*{3,}|_{3,})$)");
    // At most one space after '>' is removed, so deeper indentation inside a quote is kept.
    QRegularExpression Quote = linePattern(R"(^\s*>\s?)");
    // The white space after the mark is required, which keeps a line such as "**bold** text" from
    // being read as a bullet.
    QRegularExpression Bullet = linePattern(R"(^\s*[-*+]\s+)");
    QRegularExpression Numbered = linePattern(R"(^\s*(\d+)\.\s+(.+)$)");
};

const LinePatterns &linePatterns() {
    static const LinePatterns patterns;
    return patterns;
}

// Reads the lines of a fenced block after its opening line, up to its closing line or the
// end; the closing line is consumed.
QString takeFencedLines(const QStringList &lines, qsizetype &index) {
    QString taken;
    for (++index; index < lines.size(); ++index) {
        // A line that begins with the fence closes the block even when more text follows it, so
        // "```cpp" inside a block ends it too.
        if (trimmedStart(lines[index]).startsWith(Fence))
            break;
        // NormalizeCodeBlockText later turns these line breaks into line feeds and drops the empty
        // last line they leave.
        taken += lines[index];
        taken += QStringLiteral("\r\n");
    }
    return taken;
}

// The lines from index on that match the pattern, each without what it matched; index ends
// on the last of them.
QStringList takeMarkedLines(const QStringList &lines, qsizetype &index,
                            const QRegularExpression &pattern) {
    // The line at index must already match the pattern: the first pass takes it without a test,
    // and only the lines after it are checked.
    QStringList texts;
    for (;;) {
        const QRegularExpressionMatch match = pattern.match(lines[index]);
        texts.append(lines[index].mid(match.capturedEnd()));
        if (index + 1 >= lines.size() || !pattern.match(lines[index + 1]).hasMatch())
            return texts;
        ++index;
    }
}

MarkdownList takeNumberedItems(const QStringList &lines, qsizetype &index) {
    MarkdownList list;
    const QLocale locale;
    int previous = 0;
    for (;;) {
        const QRegularExpressionMatch match = linePatterns().Numbered.match(lines[index]);
        bool readable = false;
        const int read = locale.toInt(match.capturedView(1), &readable);
        // A number that the locale cannot read, or that overflows int, follows on from the one
        // before it, or is 1 at the start of the list: "7." and then "99999999999." give "7." and
        // "8.".
        const int number = readable ? read : list.Items.empty() ? 1 : previous + 1;
        list.Items.push_back({QString::number(number) + u'.', match.captured(2)});
        previous = number;
        if (index + 1 >= lines.size() ||
            !linePatterns().Numbered.match(lines[index + 1]).hasMatch())
            return list;
        ++index;
    }
}

} // namespace

std::vector<MarkdownBlock> ParseAssistantMarkdown(const QString &text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = unified.split(u'\n');

    std::vector<MarkdownBlock> blocks;
    QStringList paragraph;
    // Joins the gathered lines with line feeds and empties the list. With nothing gathered it adds
    // no block, so it can be called before every other block without a check.
    const auto FlushParagraph = [&] {
        const QString joined = trimmedEnd(paragraph.join(u'\n')).toString();
        if (!joined.isEmpty())
            blocks.push_back(MarkdownParagraph{joined});
        paragraph.clear();
    };

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(Fence)) {
            FlushParagraph();
            const QString language = trimmed.mid(Fence.size()).trimmed();
            // The helper moves index over the whole fenced body, so the lines inside a fence never
            // meet the other rules.
            blocks.push_back(
                MarkdownCodeBlock{language, NormalizeCodeBlockText(takeFencedLines(lines, index))});
        } else if (trimmed.isEmpty()) {
            FlushParagraph();
        } else if (const QRegularExpressionMatch heading = linePatterns().Heading.match(line);
                   heading.hasMatch()) {
            FlushParagraph();
            blocks.push_back(
                MarkdownHeading{int(heading.capturedLength(1)), heading.captured(2).trimmed()});
        } else if (linePatterns().Rule.match(trimmed).hasMatch()) {
            FlushParagraph();
            blocks.push_back(MarkdownRule{});
        } else if (linePatterns().Quote.match(line).hasMatch()) {
            FlushParagraph();
            blocks.push_back(
                MarkdownQuote{takeMarkedLines(lines, index, linePatterns().Quote).join(u'\n')});
        } else if (linePatterns().Bullet.match(line).hasMatch()) {
            FlushParagraph();
            MarkdownList list;
            for (const QString &item : takeMarkedLines(lines, index, linePatterns().Bullet))
                list.Items.push_back({QStringLiteral("•"), item});
            blocks.push_back(std::move(list));
        } else if (linePatterns().Numbered.match(line).hasMatch()) {
            FlushParagraph();
            blocks.push_back(takeNumberedItems(lines, index));
        } else {
            paragraph.append(line);
        }
    }
    FlushParagraph();
    return blocks;
}

QString NormalizeCodeBlockText(const QString &text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = unified.split(u'\n');
    // Lines of white space alone count as blank. A text with nothing else empties the list, and
    // the join then gives an empty string.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

bool IsMorvaneCodeLanguage(const QString &language) {
    // Only the test for an empty tag trims here; the parser has already trimmed the tags it
    // stores.
    return language.trimmed().isEmpty() || namesEqual(language, u"morvane") ||
           namesEqual(language, u"mv");
}

int HeadingFontSize(int level) {
    static constexpr std::array<int, 6> sizes{20, 18, 16, 15, 14, 13};
    // The level is clamped before it becomes an index, so level 0 gives 20 and level 9 gives 13.
    return sizes[std::size_t(std::clamp(level, 1, 6) - 1)];
}

} // namespace Morvane
