/*
 * Reindents a whole document in one pass, carrying the block depth and the Rem state from line to
 * line. Each line loses its outer white space and is written at the current depth, with its inner
 * text unchanged. The number of lines stays the same, and every break becomes "\n".
 */
#include "CodeFormatter.h"

#include "FormatterBlockRule.h"
#include "LineTokens.h"

#include "support/NameComparison.h"

#include <QList>

#include <algorithm>

namespace Morvane {

QString formatterIndentUnit(bool useTabs, int indentSize) {
    if (useTabs)
        return QStringLiteral("\t");
    // A size outside 1 to 16 falls back to 4 spaces.
    return QString(indentSize >= 1 && indentSize <= 16 ? indentSize : 4, u' ');
}

QString FormatDocumentText(const QString &text, bool useTabs, int indentSize) {
    const QString unit = formatterIndentUnit(useTabs, indentSize);
    QString normalized = text;
    // The pairs must go first, or each "\r\n" would turn into two line breaks.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');

    QString result;
    result.reserve(normalized.size() + normalized.size() / 4);
    int depth = 0;
    bool insideRem = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += u'\n';
        const QStringView trimmed = lines[i].trimmed();
        // Lines in a Rem block are not tokenized, so block keywords inside the comment leave the
        // depth alone.
        if (insideRem) {
            AppendIndented(result, trimmed, depth, unit);
            if (namesEqual(trimmed, u"End Rem"))
                insideRem = false;
            continue;
        }
        if (namesEqual(trimmed, u"Rem")) {
            AppendIndented(result, trimmed, depth, unit);
            insideRem = true;
            continue;
        }
        // The line's break is already written, so a blank line ends up without indentation.
        if (trimmed.isEmpty())
            continue;
        const std::optional<std::vector<Token>> tokens =
            tryTokenizeLine(trimmed.toString(), QStringLiteral("<formatter>"), int(i) + 1);
        // A line without usable tokens is written at the current depth and does not change it.
        if (!tokens || tokens->empty()) {
            AppendIndented(result, trimmed, depth, unit);
            continue;
        }
        // Closing counts before the line is written and opening after it. At depth 2, a line that
        // does both is written at 1 and the next one at 2 again. The lower bound keeps a surplus
        // closer from making the depth negative.
        if (FormatterLineClosesBlock(*tokens))
            depth = std::max(depth - 1, 0);
        AppendIndented(result, trimmed, depth, unit);
        if (FormatterLineOpensBlock(*tokens))
            ++depth;
    }
    return result;
}

QString &AppendIndented(QString &builder, QStringView line, int depth, QStringView unit) {
    for (int level = 0; level < depth; ++level)
        builder += unit;
    builder += line;
    return builder;
}

} // namespace Morvane
