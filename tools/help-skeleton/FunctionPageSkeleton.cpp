/*
 * Builds function page markup as plain text: a whole pending page for a function that has none, or
 * a fresh signature table spliced into an existing page. Both take the table from
 * signatureTableMarkup, so the same signatures and indentation give the same characters, and a
 * caller can compare the old and new page to learn whether anything changed. Existing pages are
 * searched as strings, not parsed as XML.
 */
#include "FunctionPageSkeleton.h"

#include "FunctionSignatureRows.h"

#include "semantics/SystemFunctionFacts.h"

namespace Morvane {

namespace {

// Both written and searched for: a table tag with other spacing, quotes or further attributes is
// not found by withSignatureTable.
const QString SignatureTableStart = QStringLiteral("<table class=\"signatures\">");
const QString TableEnd = QStringLiteral("</table>");

QString escapedXmlText(const QString &text) {
    return text.toHtmlEscaped();
}

} // namespace

QString signatureTableMarkup(eSystemFunction function, const QString &indentation) {
    QString table = SignatureTableStart + u'\n';
    table += indentation + QStringLiteral("  <tr><th>Call</th><th>Result</th></tr>\n");
    for (const FunctionSignatureRow &row : functionSignatureRows(function)) {
        table += indentation + QStringLiteral("  <tr><td>") + escapedXmlText(row.Call) +
                 QStringLiteral("</td><td>") + escapedXmlText(row.Result) +
                 QStringLiteral("</td></tr>\n");
    }
    return table + indentation + TableEnd;
}

QString pendingFunctionPage(eSystemFunction function, const QString &summary) {
    const QString name = escapedXmlText(SystemFunctionFacts::GetDisplayName(function));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<html>\n"
                          "<head>\n"
                          "  <title>") +
           name +
           QStringLiteral("</title>\n"
                          "</head>\n"
                          "<body class=\"pending\">\n"
                          "  <h1>") +
           name + QStringLiteral("</h1>\n  <p class=\"summary\">") + escapedXmlText(summary) +
           QStringLiteral("</p>\n  ") + signatureTableMarkup(function, QStringLiteral("  ")) +
           QStringLiteral("\n</body>\n</html>\n");
}

std::optional<QString> withSignatureTable(const QString &page, eSystemFunction function) {
    const qsizetype start = page.indexOf(SignatureTableStart);
    if (start < 0)
        return std::nullopt;
    // Searching from the start tag skips the end tags of tables that stand earlier in the page.
    const qsizetype end = page.indexOf(TableEnd, start);
    if (end < 0)
        return std::nullopt;
    // When the table stands on the page's first line, lastIndexOf gives -1 and the line start
    // becomes 0. Only the blanks that lead the line are copied: for "    <table ..." the
    // indentation is four spaces, so rows get six and the end tag four.
    const qsizetype lineStart = page.lastIndexOf(u'\n', start) + 1;
    qsizetype indentationEnd = lineStart;
    while (indentationEnd < start &&
           (page[indentationEnd] == u' ' || page[indentationEnd] == u'\t'))
        ++indentationEnd;
    const QString indentation = page.mid(lineStart, indentationEnd - lineStart);
    return page.left(start) + signatureTableMarkup(function, indentation) +
           page.mid(end + TableEnd.size());
}

} // namespace Morvane
