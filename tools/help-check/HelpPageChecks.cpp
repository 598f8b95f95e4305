/*
 * Checks a folder of help pages against the function catalogue, the index page, the runtime header
 * and the files on disk, and returns what it finds as sorted messages. One object does a run: it
 * reads the index first, then each page, and while reading pages it collects images, constant rows
 * and code samples for later steps. Checks that need the complete folder follow, and are left out
 * when the caller names single pages. Samples are run last, in one batch, if a builder was given.
 * A page that cannot be read becomes a finding and does not stop the run.
 */
#include "HelpPageChecks.h"

#include "HelpPageInventory.h"
#include "HelpSampleRunner.h"

#include "FunctionIndex.h"
#include "FunctionSignatureRows.h"

#include "editor/EditorNavigationResolver.h"
#include "help/HelpAddress.h"
#include "help/HelpDocumentReader.h"
#include "help/HelpPageContent.h"
#include "help/HelpRenderer.h"
#include "help/HelpText.h"
#include "help/HelpTokens.h"
#include "help/HelpTopicNames.h"
#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/FullPath.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace Morvane {

namespace {

// The closing slash matters: the prefix test must not accept the index page, whose name starts
// with the same words.
const QString FunctionFolder = QStringLiteral("system-functions/");
const QString IndexPage = QStringLiteral("system-functions.html");
// Pages that lie in the function folder without belonging to a function, named as their files are
// without ".html".
const QStringList ConstantGroups = {
    QStringLiteral("keyboard-constants"),
    QStringLiteral("controller-constants"),
    QStringLiteral("blend-mode-constants"),
    QStringLiteral("scale-mode-constants"),
};

// Searches the element itself and then its children in depth, so the first match in document order
// wins. The result points into the document's tree and is valid as long as the tree is.
const HelpElement *findElement(const HelpElement &element,
                               const std::function<bool(const HelpElement &)> &matches) {
    if (matches(element))
        return &element;
    const HelpElement *found = nullptr;
    element.forEachChildElement([&](const HelpElement &child) {
        // The walk over the children cannot be stopped early, so the later ones are skipped here
        // once there is a match.
        if (!found)
            found = findElement(child, matches);
    });
    return found;
}

// One row as a reader sees it, with the source line that a finding about it can name.
struct TableRow {
    int LineNumber = 0;
    QStringList Cells;
};

// The rows of a table that hold data cells, each cell as the text it shows.
std::vector<TableRow> dataRows(const HelpElement &table) {
    std::vector<TableRow> rows;
    for (const HelpElement *row : GetHelpTableRows(table)) {
        TableRow data{row->LineNumber, {}};
        bool hasData = false;
        row->forEachChildElement([&](const HelpElement &cell) {
            if (!IsHelpTableCell(cell))
                return;
            // One td is enough to keep a row, with its th cells included. A row of th cells alone
            // is a heading and is dropped, so it never takes part in a comparison.
            hasData = hasData || cell.is(u"td");
            data.Cells << NormalizeHelpText(cell.descendantText());
        });
        if (hasData)
            rows.push_back(std::move(data));
    }
    return rows;
}

// The code blocks of a rendered page, in the order they are shown.
void collectCodeBlocks(const std::vector<HelpBlock> &blocks, std::vector<QString> &codes) {
    // Lists and tables are followed in depth, because code can stand inside an item or a cell.
    // Taking the blocks as they come keeps the order in which checkRendering() compares them.
    // Other kinds of block are passed over.
    for (const HelpBlock &block : blocks) {
        if (const auto *code = std::get_if<HelpCodeBlock>(&block.Value)) {
            codes.push_back(code->Code);
        } else if (const auto *list = std::get_if<HelpList>(&block.Value)) {
            for (const HelpListItem &item : list->Items)
                collectCodeBlocks(item.Content, codes);
        } else if (const auto *item = std::get_if<HelpListItem>(&block.Value)) {
            collectCodeBlocks(item->Content, codes);
        } else if (const auto *table = std::get_if<HelpTable>(&block.Value)) {
            for (const std::vector<HelpTableCell> &row : table->Rows)
                for (const HelpTableCell &cell : row)
                    collectCodeBlocks(cell.Content, codes);
        }
    }
}

int lineOfReadError(const QString &message) {
    static const QRegularExpression line(QStringLiteral("Line (\\d+)"));
    const QRegularExpressionMatch match = line.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The values the runtime header gives the runtime constants, by name.
QHash<QString, qint64> runtimeConstantValues(const QString &headerPath) {
    QFile header(headerPath);
    QHash<QString, qint64> values;
    // An unreadable header gives an empty table, and checkConstantGroups() then reports each
    // constant as having no value.
    if (!header.open(QIODevice::ReadOnly))
        return values;
    // Matches one enumerator to a line, with a name in capitals and a plain decimal or hexadecimal
    // number. A line whose value is an expression, or that has a comment behind it, is not taken
    // up.
    static const QRegularExpression enumerator(
        QStringLiteral("^\\s*([A-Z][A-Z0-9_]*)\\s*=\\s*(0[xX][0-9A-Fa-f]+|[0-9]+)\\s*,?\\s*$"),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(header.readAll());
    for (auto match = enumerator.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        bool ok = false;
        // Base 0 lets the prefix decide as in C++, so "0x1B" gives 27 and "010" gives 8. A number
        // too large for 64 bits leaves ok false and is skipped.
        const qint64 value = found.captured(2).toLongLong(&ok, 0);
        if (ok)
            values.insert(found.captured(1), value);
    }
    return values;
}

// Holds what the steps of one run share. It keeps a reference to the options, which must therefore
// outlive it.
class HelpFolderCheck {
public:
    explicit HelpFolderCheck(const HelpCheckOptions &options)
        : m_options(options)
        , m_folder(options.HelpFolder) {
        // Builds the way back from a page's file name to its function, since the catalogue is
        // asked by function.
        for (int value = 0; value < SystemFunctionCount; ++value) {
            const auto function = eSystemFunction(value);
            m_functionsBySlug.insert(SystemFunctionFacts::GetHelpSlug(function), function);
        }
    }

    // The order of the steps matters: checkPage() needs the summaries from the index, while
    // checkOtherFiles() and checkConstantGroups() need what checkPage() has collected from the
    // pages. Call it once per object, as it gives its findings away at the end.
    std::vector<HelpPageFinding> run() {
        const bool wholeFolder = m_options.Pages.isEmpty();
        readIndex();
        const QStringList files = wholeFolder ? allFiles() : m_options.Pages;
        for (const QString &file : files) {
            if (file.endsWith(QStringLiteral(".html")))
                checkPage(file);
        }
        // With a few named pages these checks would report things as missing that were merely not
        // looked at.
        if (wholeFolder) {
            checkRequiredPages();
            checkFunctionFolder(files);
            checkOtherFiles(files);
            checkConstantGroups();
        }
        // The pages have only queued their samples so far; without a builder the queue is left
        // alone.
        if (m_options.SampleBuilder) {
            const HelpSampleRunner runner(*m_options.SampleBuilder,
                                          m_options.SampleTimeLimitMilliseconds);
            const std::vector<HelpPageFinding> samples =
                runner.run(m_samples, m_options.ScratchFolder);
            m_findings.insert(m_findings.end(), samples.begin(), samples.end());
        }
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const HelpPageFinding &a, const HelpPageFinding &b) {
                             return std::tie(a.Page, a.LineNumber) < std::tie(b.Page, b.LineNumber);
                         });
        // A member is not moved by a plain return, so without std::move the list would be copied.
        return std::move(m_findings);
    }

private:
    // The summary as the index gives it, with its line there, so that a mismatch can point to both
    // places.
    struct PageSummary {
        QString Text;
        int LineNumber = 0;
    };

    void find(const QString &page, int line, const QString &message) {
        m_findings.push_back({page, line, message});
    }

    // Pages are named relative to the root with forward slashes. checkOtherFiles() compares this
    // string with results of fullPath(), so the two must be spelled alike.
    QString pathOf(const QString &page) const { return m_folder.rootPath() + u'/' + page; }

    QStringList allFiles() const {
        QStringList files;
        QDirIterator it(m_folder.rootPath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << m_folder.relativePath(it.next());
        // The directory iterator promises no order, and sorting makes the pages be checked in the
        // same order on each machine.
        files.sort();
        return files;
    }

    void readIndex() {
        try {
            for (const FunctionIndexEntry &entry : readFunctionIndex(pathOf(IndexPage))) {
                // Entries that name no system function are passed over here.
                if (!m_functionsBySlug.contains(entry.Slug))
                    continue;
                // The first entry for a function stays in force and a later one is reported.
                if (m_summaries.contains(entry.Slug))
                    find(IndexPage, entry.LineNumber,
                         QStringLiteral("lists ") + entry.Slug + QStringLiteral(" a second time"));
                else
                    m_summaries.insert(entry.Slug, {entry.Summary, entry.LineNumber});
            }
        } catch (const Error &error) {
            // Kept for checkRequiredPages() instead of being reported here, so a run over single
            // pages says nothing about the index. With no summaries read, checkSummary() has
            // nothing to compare.
            m_indexError = error.message();
        }
    }

    void checkPage(const QString &page) {
        HelpDocument document;
        try {
            document = readHelpDocument(pathOf(page));
        } catch (const Error &error) {
            // Nothing further can be checked without a document, so the page gets this one
            // finding.
            find(page, lineOfReadError(error.message()), error.message());
            return;
        }
        // Done before the title and body are taken, so that the checks below work on the document
        // after this step.
        ApplyHelpDocumentTokens(document);
        const HelpPageContent content = helpPageContentOf(document, pathOf(page));
        // A title of "Help" is treated as no title. The page is still checked further, unlike one
        // without a body.
        if (content.Title == u"Help")
            find(page, document.Root ? document.Root->LineNumber : 0,
                 QStringLiteral("the page has no title of its own"));
        if (!content.Body) {
            find(page, 0, QStringLiteral("the page has no body"));
            return;
        }
        const HelpElement &body = *content.Body;
        const HelpPageInventory inventory = collectHelpPageInventory(body);
        for (const HelpPageProblem &problem : inventory.Problems)
            find(page, problem.LineNumber, problem.Message);
        checkRendering(page, body, inventory);
        for (const HelpReference &link : inventory.Links)
            checkLink(page, link);
        for (const HelpReference &image : inventory.Images)
            checkImage(page, image);
        if (page.startsWith(FunctionFolder)) {
            // The file name without ".html" decides the kind of page: a function, a constant group
            // or neither. Neither is not reported here but in checkFunctionFolder().
            const QString slug = QFileInfo(page).completeBaseName();
            if (m_functionsBySlug.contains(slug))
                checkFunctionPage(page, m_functionsBySlug.value(slug), content, inventory);
            else if (ConstantGroups.contains(slug))
                m_groupRows.insert(slug, constantRows(body));
        }
        for (const HelpSample &sample : inventory.Samples)
            m_samples.push_back({page, sample});
    }

    // The renderer is what users see: its code blocks must be the samples found here.
    void checkRendering(const QString &page, const HelpElement &body,
                        const HelpPageInventory &inventory) {
        HelpBlockList blocks;
        HelpRenderer(m_folder, pathOf(page)).RenderHelpElements(body, blocks, false);
        std::vector<QString> shown;
        collectCodeBlocks(blocks, shown);
        // Compares text and order as well as number. If the message names the same count twice,
        // the blocks differ in content or order.
        if (shown != inventory.CodeBlocks)
            find(page, body.LineNumber,
                 QStringLiteral("the page shows %1 code blocks where the checks read %2")
                     .arg(shown.size())
                     .arg(inventory.CodeBlocks.size()));
    }

    void checkLink(const QString &page, const HelpReference &link) {
        // Sorts the resolved link into three cases. An address with a scheme other than help, such
        // as https, is accepted without being fetched; a help address must lead to a page;
        // anything else must be a file in the help folder.
        const QString target = ResolveHelpHyperlink(m_folder, pathOf(page), link.Target);
        const QUrl address = parseAbsoluteAddress(target);
        if (address.isValid() && address.scheme().compare(u"help", Qt::CaseInsensitive) != 0)
            return;
        if (address.isValid()) {
            try {
                ResolveHelpPagePath(m_folder, target);
            } catch (const Error &error) {
                find(page, link.LineNumber,
                     QStringLiteral("the link '") + link.Target +
                         QStringLiteral("' reaches no page: ") + error.message());
            }
            return;
        }
        // Both tests are needed, since a file may well exist but lie outside the folder.
        if (!m_folder.contains(fullPath(target)) || !QFileInfo(target).isFile())
            find(page, link.LineNumber,
                 QStringLiteral("the link '") + link.Target +
                     QStringLiteral("' reaches no file in the help folder"));
    }

    void checkImage(const QString &page, const HelpReference &image) {
        const QString path = fullPath(ResolveHelpAssetPath(pathOf(page), image.Target));
        if (!m_folder.contains(path) || !QFileInfo(path).isFile())
            find(page, image.LineNumber,
                 QStringLiteral("the image '") + image.Target +
                     QStringLiteral("' is no file in the help folder"));
        // Stored in the full form and even after a finding. checkOtherFiles() asks only about
        // files that were found in the folder, so an image missing there does no harm in the set.
        m_shownImages.insert(path);
    }

    void checkFunctionPage(const QString &page, eSystemFunction function,
                           const HelpPageContent &content, const HelpPageInventory &inventory) {
        const HelpElement &body = *content.Body;
        const QString name = SystemFunctionFacts::GetDisplayName(function);
        if (content.Title != name)
            find(page, 0,
                 QStringLiteral("the title is '") + content.Title + QStringLiteral("', not '") +
                     name + u'\'');
        checkSignatureTable(page, function, body);
        checkSummary(page, SystemFunctionFacts::GetHelpSlug(function), body);
        // A pending page must already have the right title, signatures and summary, but is let off
        // the description and the samples.
        if (hasHelpClass(body, u"pending"))
            return;
        // The heading's text must be exactly this word once it has been normalised, in the same
        // case.
        const HelpElement *behaviour = findElement(body, [](const HelpElement &element) {
            return element.is(u"h2") && NormalizeHelpText(element.descendantText()) == u"Behaviour";
        });
        if (!behaviour)
            find(page, body.LineNumber,
                 QStringLiteral("a page that is not pending needs an <h2>Behaviour</h2> part"));
        if (inventory.Samples.empty())
            find(page, body.LineNumber,
                 QStringLiteral("a page that is not pending needs at least one sample"));
    }

    void checkSignatureTable(const QString &page, eSystemFunction function,
                             const HelpElement &body) {
        const HelpElement *table = findElement(body, [](const HelpElement &element) {
            return element.is(u"table") && hasHelpClass(element, u"signatures");
        });
        if (!table) {
            find(page, body.LineNumber,
                 QStringLiteral("the page has no <table class=\"signatures\">"));
            return;
        }
        const std::vector<FunctionSignatureRow> expected = functionSignatureRows(function);
        const std::vector<TableRow> rows = dataRows(*table);
        // Rows are compared by position, up to the longer of the two lists. If the catalogue gives
        // A, B, C and the page shows A, C, the second row is reported as C instead of B, and then
        // C as lacking.
        for (size_t i = 0; i < std::max(expected.size(), rows.size()); ++i) {
            if (i >= rows.size()) {
                find(page, table->LineNumber,
                     QStringLiteral("the signature table lacks the row '") + expected[i].Call +
                         QStringLiteral("'"));
                continue;
            }
            // Joining the cells lets one comparison cover their number too: a row with a third
            // cell differs from the wanted "call | result".
            const QString shown = rows[i].Cells.join(QStringLiteral(" | "));
            if (i >= expected.size()) {
                find(page, rows[i].LineNumber,
                     QStringLiteral("the signature row '") + shown +
                         QStringLiteral("' is not in the catalogue"));
                continue;
            }
            const QString wanted = expected[i].Call + QStringLiteral(" | ") + expected[i].Result;
            if (shown != wanted)
                find(page, rows[i].LineNumber,
                     QStringLiteral("the signature row reads '") + shown +
                         QStringLiteral("' where the catalogue gives '") + wanted +
                         QStringLiteral("'; run help-skeleton"));
        }
    }

    void checkSummary(const QString &page, const QString &slug, const HelpElement &body) {
        const HelpElement *summary = findElement(body, [](const HelpElement &element) {
            return element.is(u"p") && hasHelpClass(element, u"summary");
        });
        if (!summary) {
            find(page, body.LineNumber, QStringLiteral("the page has no <p class=\"summary\">"));
            return;
        }
        // A function missing from the index is no fault of its page; checkFunctionFolder() reports
        // it in a run over the whole folder.
        const auto indexed = m_summaries.constFind(slug);
        if (indexed == m_summaries.cend())
            return;
        const QString text = NormalizeHelpText(summary->descendantText());
        if (text != indexed->Text)
            find(page, summary->LineNumber,
                 QStringLiteral("the summary differs from the one in ") + IndexPage +
                     QStringLiteral(" line ") + QString::number(indexed->LineNumber));
    }

    void checkRequiredPages() {
        QStringList pages{QStringLiteral("welcome")};
        for (QStringView topic : HelpTopicNames)
            pages << topic.toString();
        for (const QString &page : pages) {
            try {
                // Uses the same resolver as help links do, so a page counts as present exactly
                // when a link could reach it.
                ResolveHelpPagePath(m_folder, QStringLiteral("help://") + page);
            } catch (const Error &error) {
                find(page + QStringLiteral(".html"), 0, error.message());
            }
        }
        // The error that readIndex() kept comes out here, with the line taken from its text.
        if (!m_indexError.isEmpty())
            find(IndexPage, lineOfReadError(m_indexError), m_indexError);
    }

    // Works in both directions: each function must have a page and an index entry, and each file
    // in the folder must belong to a function or a constant group.
    void checkFunctionFolder(const QStringList &files) {
        for (int value = 0; value < SystemFunctionCount; ++value) {
            const auto function = eSystemFunction(value);
            const QString slug = SystemFunctionFacts::GetHelpSlug(function);
            const QString name = SystemFunctionFacts::GetDisplayName(function);
            const QString page = FunctionFolder + slug + QStringLiteral(".html");
            if (!files.contains(page))
                find(page, 0,
                     QStringLiteral("the page of ") + name +
                         QStringLiteral(" is missing; run help-skeleton"));
            if (!m_summaries.contains(slug))
                find(IndexPage, 0, QStringLiteral("the index does not list ") + name);
        }
        for (const QString &file : files) {
            if (!file.startsWith(FunctionFolder))
                continue;
            const QString name = file.mid(FunctionFolder.size());
            // Five is the length of ".html", so "x.html" gives "x". A name without that ending is
            // left whole and fails the test below.
            const QString slug = name.chopped(name.endsWith(QStringLiteral(".html")) ? 5 : 0);
            // A slash left in the name means the file lies in a subfolder, which is not allowed
            // here even if its base name would fit.
            if (!name.endsWith(QStringLiteral(".html")) || name.contains(u'/') ||
                !(m_functionsBySlug.contains(slug) || ConstantGroups.contains(slug)))
                find(file, 0,
                     QStringLiteral("is neither the page of a system function nor a constant "
                                    "group"));
        }
    }

    void checkOtherFiles(const QStringList &files) {
        for (const QString &file : files) {
            // Pages were handled by checkPage(). Other files have to be images that some page has
            // shown, which is known only after the last page was read.
            if (!file.endsWith(QStringLiteral(".html")) && !m_shownImages.contains(pathOf(file)))
                find(file, 0, QStringLiteral("is neither a page nor an image that a page shows"));
        }
    }

    // Name and value cells of a constant group's tables, by name.
    std::map<QString, TableRow> constantRows(const HelpElement &body) {
        std::map<QString, TableRow> rows;
        // A std::function, because the lambda has to call itself for the children. It also goes
        // down into tables, so a table inside a cell is read as well.
        std::function<void(const HelpElement &)> visit = [&](const HelpElement &element) {
            if (element.is(u"table")) {
                for (TableRow &row : dataRows(element))
                    if (!row.Cells.isEmpty())
                        rows.emplace(row.Cells.first(), std::move(row));
            }
            element.forEachChildElement(visit);
        };
        visit(body);
        return rows;
    }

    // Takes the constants by name and brings together the header's value and the row on the
    // group's page. A return in the lambda ends the work on one constant, not the loop.
    void checkConstantGroups() {
        const QHash<QString, qint64> values = runtimeConstantValues(m_options.RuntimeHeader);
        RuntimeConstants::Names().forEach([&](const QString &name) {
            const QString slug =
                EditorNavigationResolver::TryGetRuntimeConstantHelpSlug(name).value_or(QString());
            const QString page = FunctionFolder + slug + QStringLiteral(".html");
            if (!values.contains(name)) {
                find(page, 0, name + QStringLiteral(" has no value in ") + m_options.RuntimeHeader);
                return;
            }
            const TableRow *row = nullptr;
            // A group page that was not read and a page without the name both leave the row null
            // and get the same finding.
            if (const auto group = m_groupRows.constFind(slug); group != m_groupRows.cend())
                if (const auto found = group->find(name); found != group->end())
                    row = &found->second;
            if (!row) {
                find(page, 0, name + QStringLiteral(" is not listed"));
                return;
            }
            // The page must give the value in decimal, however the header writes it: 0x1B there
            // has to be listed as 27 in the second cell.
            const QString value = QString::number(values.value(name));
            if (row->Cells.size() < 2 || row->Cells[1] != value)
                find(page, row->LineNumber,
                     name + QStringLiteral(" is listed without its value ") + value);
        });
    }

    const HelpCheckOptions &m_options;
    HelpFolder m_folder;
    QHash<QString, eSystemFunction> m_functionsBySlug;
    // Filled by readIndex() before the first page is checked.
    QHash<QString, PageSummary> m_summaries;
    QString m_indexError;
    // From a group's slug to its rows by constant name.
    QHash<QString, std::map<QString, TableRow>> m_groupRows;
    QSet<QString> m_shownImages;
    std::vector<HelpSampleJob> m_samples;
    std::vector<HelpPageFinding> m_findings;
};

} // namespace

// The checker lives until the end of the statement, well within the lifetime of the options it
// refers to.
std::vector<HelpPageFinding> checkHelpPages(const HelpCheckOptions &options) {
    return HelpFolderCheck(options).run();
}

} // namespace Morvane
