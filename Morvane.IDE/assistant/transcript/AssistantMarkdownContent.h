#pragma once

#include <QBrush>
#include <QString>

class QWidget;

namespace Morvane {

class TranscriptTextBlock;

// An answer as native controls, block after block 6 pixels apart: paragraphs, headings,
// rules, quotes, lists and code blocks, with bold and code runs in their text.
QWidget *BuildAssistantMarkdownContent(const QString &text);

// A list item: the marker with a space after it, and the item's text wrapped beside it.
QWidget *CreateListItem(const QString &marker, const QString &text, const QBrush &foreground);

// Wrapped, selectable text in the size, weight and style given, its runs from the text's
// inline markers.
TranscriptTextBlock *CreateInlineMarkdownTextControl(const QString &text, const QBrush &foreground,
                                                     int size, int weight, bool italic);

// Adds the runs of the text at the end of the block, each in the foreground: bold runs in
// weight 700, code runs in the code font, the rest in the block's own format.
void AppendInlineMarkdown(TranscriptTextBlock &textBlock, const QString &text,
                          const QBrush &foreground);

} // namespace Morvane
