/*
 * Walks the element tree of a page body and appends the matching blocks to a list.
 * RenderHelpElement chooses by element name and calls itself, through the other methods, for
 * containers, list items and table cells. Runs of text and inline elements go to
 * RenderInlineHelpNodes, which makes one text block of plain text and breaks, and otherwise has
 * InlineLineBuilder collect lines word by word. Centring is handed down and can be switched on
 * along the way, but not off. An element without a branch of its own yields nothing.
 */
#include "HelpRenderer.h"

#include "HelpAddress.h"
#include "HelpText.h"

#include "support/FullPath.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace Morvane {

namespace {

const QMarginsF NoMargin;
// Left, top, right, bottom: 2 below the first line of a run.
const QMarginsF InlineFirstLineMargin(0, 0, 0, 2);
const QMarginsF ImageMargin(0, 0, 0, 6);

// A weight of 0 means that no surrounding element set one. Weights are passed down in this form
// and resolved when a block or item is made.
int weightOrNormal(int weight) {
    return weight == 0 ? 400 : weight;
}

bool isElement(const HelpNode &node, QStringView name) {
    // The kind is tested first, so Element is not followed for a text node.
    return node.Kind == HelpNodeKind::Element && node.Element->is(name);
}

QString withoutCarriageReturns(QString text) {
    text.remove(u'\r');
    return text;
}

// A size attribute in the user's number format; none unless it is a number above 0.
std::optional<double> imageSize(const QString &attribute) {
    bool ok = false;
    const double value = QLocale::system().toDouble(attribute, &ok);
    // Written as !(value > 0) so that NaN is refused as well; infinity needs the second test. Text
    // such as "100px" does not parse, and leaves that side unset.
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The line of word blocks being filled and the lines already finished.
class InlineLineBuilder {
public:
    InlineLineBuilder(const HelpRenderer &renderer, bool centered, QMarginsF firstLineMargin)
        : m_renderer(renderer)
        , m_centered(centered) {
        m_current.Margin = firstLineMargin;
        m_current.Centered = centered;
    }

    // Nested elements add to the same m_current, so a br inside an em ends the line for the text
    // around it too. The style travels as arguments and so ends with its element. Elements not
    // named here, such as img or a nested list, are passed over; RenderHelpParagraph and
    // CreateHelpListItem render them afterwards.
    void AppendInlineNodes(const std::vector<HelpNode> &nodes, bool italic, int weight,
                           bool underline) {
        for (const HelpNode &node : nodes) {
            if (node.Kind == HelpNodeKind::Text) {
                const QString text = NormalizeInlineHelpText(node.Text);
                // Text that normalizes to nothing must not count as content, or finish would add
                // an empty line for it.
                if (!text.isEmpty()) {
                    AddInlineHelpTextSegments(m_current, text, m_centered, italic, weight,
                                              underline);
                    m_hasContent = true;
                }
                continue;
            }
            if (node.Kind != HelpNodeKind::Element)
                continue;
            const HelpElement &element = *node.Element;
            const bool centered = m_centered || IsCenteredHelpElement(element);
            if (element.is(u"br")) {
                StartNewLine(true);
            } else if (element.is(u"a")) {
                add(m_renderer.CreateHelpHyperlinkControl(element, centered, NoMargin, italic,
                                                          weight));
            } else if (element.is(u"code")) {
                add(CreateHelpInlineCodeControl(element.descendantText(), centered, NoMargin));
            } else if (element.is(u"em") || element.is(u"i")) {
                AppendInlineNodes(element.Nodes, true, weight, underline);
            } else if (element.is(u"strong") || element.is(u"b")) {
                AppendInlineNodes(element.Nodes, italic, 700, underline);
            } else if (element.is(u"u")) {
                AppendInlineNodes(element.Nodes, italic, weight, true);
            }
        }
    }

    // Adds every line, the one being filled too when it holds anything.
    void finish(HelpBlockList &panel) {
        // Not forced, so a br at the very end adds no further empty line.
        StartNewLine(false);
        for (HelpInlineLine &line : m_finished)
            panel.push_back({std::move(line)});
    }

private:
    template <typename Item>
    void add(std::optional<Item> item) {
        // None comes from a link without address or text, or from blank code; the line then counts
        // as no fuller than before.
        if (!item)
            return;
        m_current.Items.emplace_back(std::move(*item));
        m_hasContent = true;
    }

    // A forced break ends even an empty line; only the first line has the first margin.
    void StartNewLine(bool forced) {
        // For "a", br, br, "b" the first break ends the line with "a", the second ends one without
        // items, and finish adds the one with "b": three lines.
        if (!forced && !m_hasContent)
            return;
        m_finished.push_back(std::move(m_current));
        // The moved-from line is replaced by a fresh one before anything is appended to it.
        m_current = HelpInlineLine();
        m_current.Centered = m_centered;
        m_hasContent = false;
    }

    const HelpRenderer &m_renderer;
    bool m_centered;
    HelpInlineLine m_current;
    bool m_hasContent = false;
    std::vector<HelpInlineLine> m_finished;
};

} // namespace

HelpRenderer::HelpRenderer(const HelpFolder &folder, QString pagePath)
    : m_folder(folder)
    , m_pagePath(std::move(pagePath)) {}

// Visits child elements only; text lying directly in parent makes no block.
void HelpRenderer::RenderHelpElements(const HelpElement &parent, HelpBlockList &panel,
                                      bool centered) const {
    parent.forEachChildElement(
        [&](const HelpElement &element) { RenderHelpElement(element, panel, centered); });
}

void HelpRenderer::RenderHelpElement(const HelpElement &element, HelpBlockList &panel,
                                     bool centered) const {
    // The element's own centring is added before the choice below, so it holds for whatever is
    // rendered inside it.
    centered = centered || IsCenteredHelpElement(element);
    // Headings take flat text: an em or a link inside keeps its words but not its style or target.
    const auto headingText = [&] { return NormalizeHelpText(element.descendantText()); };
    if (element.is(u"a")) {
        if (auto link = CreateHelpHyperlinkControl(element, centered, NoMargin, false, 0))
            panel.push_back({std::move(*link)});
    } else if (element.is(u"b") || element.is(u"strong")) {
        RenderInlineHelpNodes(element.Nodes, panel, centered, InlineFirstLineMargin, false, 700,
                              false);
    } else if (element.is(u"i") || element.is(u"em")) {
        RenderInlineHelpNodes(element.Nodes, panel, centered, InlineFirstLineMargin, true, 0,
                              false);
    } else if (element.is(u"u")) {
        RenderInlineHelpNodes(element.Nodes, panel, centered, InlineFirstLineMargin, false, 0,
                              true);
    } else if (element.is(u"p")) {
        RenderHelpParagraph(element, panel, centered);
    } else if (element.is(u"h1")) {
        panel.push_back({CreateHelpTextBlock(headingText(), 24, 700, QMarginsF(0, 8, 0, 4),
                                             centered, false, false)});
    } else if (element.is(u"h2")) {
        panel.push_back({HelpHeadingBlock{headingText(), centered}});
    } else if (element.is(u"h3")) {
        panel.push_back({CreateHelpTextBlock(headingText(), 16, 600, QMarginsF(0, 8, 0, 4),
                                             centered, false, false)});
    } else if (element.is(u"ul") || element.is(u"ol")) {
        const bool ordered = element.is(u"ol");
        HelpList list{centered, {}};
        element.forEachChildElement([&](const HelpElement &child) {
            // Children other than li are dropped and use up no number.
            if (!child.is(u"li"))
                return;
            // Numbered from the items already in the list, so the third li of an ol gets "3.".
            const QString marker =
                ordered ? QString::number(list.Items.size() + 1) + u'.' : QStringLiteral("\u2022");
            list.Items.push_back(CreateHelpListItem(child, centered, marker));
        });
        panel.push_back({std::move(list)});
    } else if (element.is(u"li")) {
        RenderHelpListItem(element, panel, centered);
    } else if (element.is(u"hr")) {
        panel.push_back({HelpRule()});
    } else if (element.is(u"div") || element.is(u"article") || element.is(u"section")) {
        // Containers make no block of their own; their children join the same panel.
        RenderHelpElements(element, panel, centered);
    } else if (element.is(u"center")) {
        RenderHelpElements(element, panel, true);
    } else if (element.is(u"img")) {
        RenderHelpImage(element, panel, ImageMargin, centered);
    } else if (element.is(u"pre") || element.is(u"code")) {
        // A code element reached here stands outside running text and becomes a full sample like
        // pre. Inside a paragraph it goes through InlineLineBuilder and becomes a small box.
        panel.push_back({CreateHelpCodeBlock(element.descendantText(), centered)});
    } else if (element.is(u"table")) {
        RenderHelpTable(element, panel, centered);
    }
}

// Works in two passes over the same children: first the text and inline elements as one run, then
// the images and other blocks. The blocks therefore follow the paragraph's whole text, wherever
// they stand in it.
void HelpRenderer::RenderHelpParagraph(const HelpElement &p, HelpBlockList &panel,
                                       bool centered) const {
    RenderInlineHelpNodes(p.Nodes, panel, centered, InlineFirstLineMargin, false, 0, false);
    p.forEachChildElement([&](const HelpElement &child) {
        if (child.is(u"img"))
            RenderHelpImage(child, panel, ImageMargin, centered || IsCenteredHelpElement(child));
        else if (!IsInlineHelpElement(child))
            RenderHelpElement(child, panel, centered);
    });
}

// Reached for an li outside a list, which gets a bullet as there is no numbering to join.
void HelpRenderer::RenderHelpListItem(const HelpElement &li, HelpBlockList &panel,
                                      bool centered) const {
    panel.push_back({CreateHelpListItem(li, centered, QStringLiteral("\u2022"))});
}

// Two passes as in RenderHelpParagraph, but into the item's own content, so a nested list lands
// under the text of its item and beside the same marker.
HelpListItem HelpRenderer::CreateHelpListItem(const HelpElement &li, bool centered,
                                              QString marker) const {
    HelpListItem item{std::move(marker), centered, {}};
    RenderInlineHelpNodes(li.Nodes, item.Content, centered, NoMargin, false, 0, false);
    li.forEachChildElement([&](const HelpElement &child) {
        if (!IsInlineHelpElement(child))
            RenderHelpElement(child, item.Content, centered);
    });
    return item;
}

void HelpRenderer::RenderHelpImage(const HelpElement &img, HelpBlockList &panel, QMarginsF margin,
                                   bool centered) const {
    const QString source = img.attribute(u"src").trimmed();
    if (source.isEmpty())
        return;
    const QString path = ResolveHelpAssetPath(m_pagePath, source);
    const QString full = fullPath(path);
    // The path tested is the one stored in the block below. The file system is asked only about
    // paths inside the help folder, and isFile refuses a directory. The message shows src as the
    // page wrote it.
    if (!m_folder.contains(full) || !QFileInfo(full).isFile()) {
        panel.push_back({CreateHelpTextBlock(QStringLiteral("[Missing image: ") + source + u']', 14,
                                             400, margin, centered, false, false)});
        return;
    }
    panel.push_back({HelpImage{full, imageSize(img.attribute(u"width")),
                               imageSize(img.attribute(u"height")), margin, centered}});
}

void HelpRenderer::RenderHelpTable(const HelpElement &table, HelpBlockList &panel,
                                   bool centered) const {
    const std::vector<const HelpElement *> rows = GetHelpTableRows(table);
    // The widest row sets the column count: rows of 2, 4 and 3 cells give 4 columns. It has to be
    // known before the model is filled, and a table without any cell makes no block.
    int columnCount = 0;
    for (const HelpElement *row : rows) {
        int cells = 0;
        row->forEachChildElement([&](const HelpElement &cell) { cells += IsHelpTableCell(cell); });
        columnCount = std::max(columnCount, cells);
    }
    if (columnCount < 1)
        return;
    HelpTable model{centered, columnCount, {}};
    for (const HelpElement *row : rows) {
        // The reference stays valid because Rows does not grow again until the next turn. A tr
        // without cells still adds its empty row.
        std::vector<HelpTableCell> &cells = model.Rows.emplace_back();
        row->forEachChildElement([&](const HelpElement &cell) {
            if (!IsHelpTableCell(cell))
                return;
            const bool isHeader = cell.is(u"th");
            cells.push_back(
                {isHeader, centered, CreateHelpTableCellContent(cell, centered, isHeader)});
        });
    }
    panel.push_back({std::move(model)});
}

std::vector<HelpBlock> HelpRenderer::CreateHelpTableCellContent(const HelpElement &cell,
                                                                bool centered,
                                                                bool isHeader) const {
    std::vector<HelpBlock> content;
    // The cell's own text becomes one block ahead of the blocks of its child elements.
    const QString text = NormalizeHelpText(cell.ownText());
    if (!text.isEmpty())
        content.push_back({CreateHelpTextBlock(text, 14, isHeader ? 700 : 400, NoMargin, centered,
                                               false, false)});
    cell.forEachChildElement(
        [&](const HelpElement &child) { RenderHelpElement(child, content, centered); });
    return content;
}

void HelpRenderer::RenderInlineHelpNodes(const std::vector<HelpNode> &nodes, HelpBlockList &panel,
                                         bool centered, QMarginsF firstLineMargin, bool italic,
                                         int weight, bool underline) const {
    // The simple form reports false without having touched the panel, so the builder can start
    // over from the first node.
    if (TryRenderSimpleInlineHelpNodes(nodes, panel, centered, firstLineMargin, italic, weight,
                                       underline))
        return;
    InlineLineBuilder lines(*this, centered, firstLineMargin);
    lines.AppendInlineNodes(nodes, italic, weight, underline);
    lines.finish(panel);
}

// The result says whether the nodes could be handled, not whether a block was added: nodes whose
// text is empty give true and no block. The first node that is neither text nor br gives false,
// and the text gathered so far is discarded.
bool HelpRenderer::TryRenderSimpleInlineHelpNodes(const std::vector<HelpNode> &nodes,
                                                  HelpBlockList &panel, bool centered,
                                                  QMarginsF firstLineMargin, bool italic,
                                                  int weight, bool underline) const {
    QString text;
    for (const HelpNode &node : nodes) {
        if (node.Kind == HelpNodeKind::Text)
            text += NormalizeInlineHelpText(node.Text);
        else if (isElement(node, u"br"))
            text += u'\n';
        else
            return false;
    }
    if (!text.isEmpty())
        panel.push_back({CreateHelpTextBlock(text, 14, weightOrNormal(weight), firstLineMargin,
                                             centered, italic, underline)});
    return true;
}

std::optional<HelpHyperlink> HelpRenderer::CreateHelpHyperlinkControl(const HelpElement &a,
                                                                      bool centered,
                                                                      QMarginsF margin, bool italic,
                                                                      int weight) const {
    const QString href = a.attribute(u"href").trimmed();
    const QString text = NormalizeHelpText(a.descendantText());
    // Text is taken from all descendants, so a link around nothing but an image has none and is
    // left out.
    if (href.isEmpty() || text.isEmpty())
        return std::nullopt;
    // Filled by position: the values must keep the order of the fields in HelpHyperlink.
    return HelpHyperlink{text,   ResolveHelpHyperlink(m_folder, m_pagePath, href),
                         margin, centered,
                         italic, weightOrNormal(weight)};
}

bool IsCenteredHelpElement(const HelpElement &element) {
    if (element.attribute(u"align").compare(u"center", Qt::CaseInsensitive) == 0)
        return true;
    const QString style = element.attribute(u"style");
    // The two words are looked for separately, so spacing around the colon does not matter.
    return style.contains(u"text-align", Qt::CaseInsensitive) &&
           style.contains(u"center", Qt::CaseInsensitive);
}

// Must name the same elements as InlineLineBuilder::AppendInlineNodes. A name only there would be
// rendered twice in a paragraph, once in the line and once as a block; a name only here would not
// be rendered at all.
bool IsInlineHelpElement(const HelpElement &element) {
    for (QStringView name : {u"a", u"b", u"code", u"em", u"i", u"strong", u"u", u"br"}) {
        if (element.is(name))
            return true;
    }
    return false;
}

bool IsHelpTableCell(const HelpElement &element) {
    return element.is(u"td") || element.is(u"th");
}

// Rows in document order, looked for directly in the table and one level down in its sections. A
// table nested in a cell therefore adds no rows to the outer one. The pointers refer into the tree
// of table and are valid only as long as it is.
std::vector<const HelpElement *> GetHelpTableRows(const HelpElement &table) {
    std::vector<const HelpElement *> rows;
    table.forEachChildElement([&](const HelpElement &child) {
        if (child.is(u"tr")) {
            rows.push_back(&child);
        } else if (child.is(u"thead") || child.is(u"tbody") || child.is(u"tfoot")) {
            child.forEachChildElement([&](const HelpElement &row) {
                if (row.is(u"tr"))
                    rows.push_back(&row);
            });
        }
    });
    return rows;
}

HelpTextBlock CreateHelpTextBlock(QString text, int fontSize, int weight, QMarginsF margin,
                                  bool centered, bool italic, bool underline) {
    return {std::move(text), fontSize, weight, margin, centered, italic, underline};
}

std::optional<HelpInlineCode> CreateHelpInlineCodeControl(QString text, bool centered,
                                                          QMarginsF margin) {
    text = withoutCarriageReturns(std::move(text));
    // Trimmed for the test only; the code keeps its leading and trailing spaces.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return HelpInlineCode{std::move(text), margin, centered};
}

HelpCodeBlock CreateHelpCodeBlock(QString code, bool centered) {
    code = withoutCarriageReturns(std::move(code));
    // The lines are made after the carriage returns are gone and before code is moved away, so the
    // coloured lines and the text to copy come from the same string.
    std::vector<HelpCodeLine> lines = AppendHelpCodeInlines(code);
    return {std::move(code), centered, std::move(lines)};
}

// Makes one item per word with its white space character kept at the end: "Open the file" gives
// "Open ", "the " and "file". HelpInlineLineView can then break a row between them and leave that
// space out when it tests whether a word fits.
void AddInlineHelpTextSegments(HelpInlineLine &line, QStringView text, bool centered, bool italic,
                               int weight, bool underline) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace())
            continue;
        line.Items.emplace_back(CreateHelpTextBlock(text.sliced(start, i + 1 - start).toString(),
                                                    14, weightOrNormal(weight), NoMargin, centered,
                                                    italic, underline));
        start = i + 1;
    }
    // The last word, when the text does not end in white space.
    if (start < text.size())
        line.Items.emplace_back(CreateHelpTextBlock(text.sliced(start).toString(), 14,
                                                    weightOrNormal(weight), NoMargin, centered,
                                                    italic, underline));
}

} // namespace Morvane
