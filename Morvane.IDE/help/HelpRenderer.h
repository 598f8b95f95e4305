#pragma once

#include "HelpDocument.h"
#include "HelpFolder.h"
#include "HelpRenderModel.h"

namespace Morvane {

// Turns the elements of a page body into render blocks. Known elements are listed in
// RenderHelpElement; any other element is dropped with its content. Links and images are
// resolved against the page file; images load only from inside the help folder.
class HelpRenderer {
public:
    HelpRenderer(const HelpFolder &folder, QString pagePath);

    // The child elements of the parent, in order; text lying directly in it is not shown.
    void RenderHelpElements(const HelpElement &parent, HelpBlockList &panel, bool centered) const;
    void RenderHelpElement(const HelpElement &element, HelpBlockList &panel, bool centered) const;

    void RenderHelpParagraph(const HelpElement &p, HelpBlockList &panel, bool centered) const;
    void RenderHelpListItem(const HelpElement &li, HelpBlockList &panel, bool centered) const;
    HelpListItem CreateHelpListItem(const HelpElement &li, bool centered, QString marker) const;
    void RenderHelpImage(const HelpElement &img, HelpBlockList &panel, QMarginsF margin,
                         bool centered) const;
    void RenderHelpTable(const HelpElement &table, HelpBlockList &panel, bool centered) const;

    // Plain text and line breaks become one text block; anything else lines of word blocks.
    void RenderInlineHelpNodes(const std::vector<HelpNode> &nodes, HelpBlockList &panel,
                               bool centered, QMarginsF firstLineMargin, bool italic, int weight,
                               bool underline) const;

    std::optional<HelpHyperlink> CreateHelpHyperlinkControl(const HelpElement &a, bool centered,
                                                            QMarginsF margin, bool italic,
                                                            int weight) const;
    std::vector<HelpBlock> CreateHelpTableCellContent(const HelpElement &cell, bool centered,
                                                      bool isHeader) const;

private:
    bool TryRenderSimpleInlineHelpNodes(const std::vector<HelpNode> &nodes, HelpBlockList &panel,
                                        bool centered, QMarginsF firstLineMargin, bool italic,
                                        int weight, bool underline) const;

    const HelpFolder &m_folder;
    QString m_pagePath;
};

// Centred by align="center" or a style naming text-align and center (any case).
bool IsCenteredHelpElement(const HelpElement &element);
// a, b, code, em, i, strong, u and br: shown by a paragraph's running text.
bool IsInlineHelpElement(const HelpElement &element);
bool IsHelpTableCell(const HelpElement &element);
// The tr children of the table and of its thead, tbody and tfoot, in document order.
std::vector<const HelpElement *> GetHelpTableRows(const HelpElement &table);

HelpTextBlock CreateHelpTextBlock(QString text, int fontSize, int weight, QMarginsF margin,
                                  bool centered, bool italic, bool underline);
// Carriage returns removed; none for blank text.
std::optional<HelpInlineCode> CreateHelpInlineCodeControl(QString text, bool centered,
                                                          QMarginsF margin);
HelpCodeBlock CreateHelpCodeBlock(QString code, bool centered);

// Each word with its trailing white space becomes a text block of its own.
void AddInlineHelpTextSegments(HelpInlineLine &line, QStringView text, bool centered, bool italic,
                               int weight, bool underline);

} // namespace Morvane
