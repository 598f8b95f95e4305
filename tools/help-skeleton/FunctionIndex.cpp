#include "FunctionIndex.h"

#include "help/HelpDocumentReader.h"

#include <QRegularExpression>

namespace Morvane {

namespace {

// The href of the first link in the element, at any depth; null when it holds none.
QString firstLinkTarget(const HelpElement &element) {
    QString target;
    element.forEachChildElement([&](const HelpElement &child) {
        if (!target.isNull())
            return;
        target = child.is(u"a") && !child.attribute(u"href").isNull()
                     ? child.attribute(u"href").trimmed()
                     : firstLinkTarget(child);
    });
    return target;
}

// A row whose first cell links to a function page.
void addEntry(const HelpElement &row, std::vector<FunctionIndexEntry> &entries) {
    static const QRegularExpression functionPage(
        QStringLiteral("^system-functions/([a-z0-9-]+)\\.html$"));
    std::vector<const HelpElement *> cells;
    row.forEachChildElement([&](const HelpElement &cell) {
        if (cell.is(u"td") || cell.is(u"th"))
            cells.push_back(&cell);
    });
    if (cells.size() < 2)
        return;
    const QRegularExpressionMatch match = functionPage.match(firstLinkTarget(*cells[0]));
    if (match.hasMatch())
        entries.push_back(
            {match.captured(1), cells[1]->descendantText().simplified(), row.LineNumber});
}

// The rows below the element, in document order.
void addEntries(const HelpElement &element, std::vector<FunctionIndexEntry> &entries) {
    if (element.is(u"tr"))
        addEntry(element, entries);
    element.forEachChildElement([&](const HelpElement &child) { addEntries(child, entries); });
}

} // namespace

std::vector<FunctionIndexEntry> readFunctionIndex(const QString &indexPagePath) {
    const HelpDocument page = readHelpDocument(indexPagePath);
    std::vector<FunctionIndexEntry> entries;
    if (page.Root)
        addEntries(*page.Root, entries);
    return entries;
}

} // namespace Morvane
