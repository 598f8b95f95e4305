/*
 * Builds the widgets for an answer. The text is parsed into blocks, and a visitor with one
 * overload for each block type creates the controls and adds them to a vertical panel in the same
 * order. Paragraphs, headings, quotes and list items get their text from
 * CreateInlineMarkdownTextControl, which sets a base format and lets AppendInlineMarkdown add the
 * runs on top of it; code goes to CreateCodeBlockControl. The visitor reads its two brushes once
 * and uses them for the whole answer.
 */
#include "AssistantMarkdownContent.h"

#include "AssistantMarkdown.h"
#include "CodeBlockControl.h"
#include "InlineMarkdown.h"
#include "TranscriptBorder.h"
#include "TranscriptBrushes.h"
#include "TranscriptFonts.h"
#include "TranscriptLabel.h"
#include "TranscriptTextBlock.h"
#include "VerticalPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace Morvane {

namespace {

constexpr int TextSize = 13;
constexpr int NormalWeight = 400;
constexpr int BoldWeight = 700;

// Scales the alpha the colour already has: 0.8 at opacity 0.75 gives 0.6. The brush is a copy, so
// the caller's own does not change.
QBrush withOpacity(QBrush brush, qreal opacity) {
    QColor color = brush.color();
    color.setAlphaF(color.alphaF() * opacity);
    brush.setColor(color);
    return brush;
}

// Turns each block into its controls and adds them to the panel.
class MarkdownControlBuilder {
public:
    explicit MarkdownControlBuilder(QLayout &panel)
        : m_panel(panel)
        , m_foreground(transcriptBrush(TranscriptBrush::Foreground))
        , m_line(transcriptBrush(TranscriptBrush::Line)) {}

    void operator()(const MarkdownParagraph &paragraph) const {
        add(CreateInlineMarkdownTextControl(paragraph.Text, m_foreground, TextSize, NormalWeight,
                                            false));
    }

    void operator()(const MarkdownHeading &heading) const {
        add(CreateInlineMarkdownTextControl(heading.Text, m_foreground,
                                            HeadingFontSize(heading.Level), BoldWeight, false));
    }

    void operator()(const MarkdownRule &) const {
        auto *rule = new TranscriptBorder({QMargins(0, 4, 0, 4), {}, {}, m_line});
        // The two 4s repeat the top and bottom margins given above and leave 1 pixel for the line
        // itself, so they must change together.
        rule->setFixedHeight(4 + 1 + 4);
        add(rule);
    }

    void operator()(const MarkdownQuote &quote) const {
        auto *border =
            new TranscriptBorder({{}, QMargins(3, 0, 0, 0), QMargins(8, 2, 0, 2), {}, m_line});
        border->addContent(CreateInlineMarkdownTextControl(quote.Text, m_foreground, TextSize,
                                                           NormalWeight, true));
        add(border);
    }

    void operator()(const MarkdownList &list) const {
        // The items get a panel of their own, which sets them 2 apart instead of the 6 between
        // blocks.
        QWidget *items = createVerticalPanel(2);
        for (const MarkdownListItem &item : list.Items)
            items->layout()->addWidget(CreateListItem(item.Marker, item.Text, m_foreground));
        add(items);
    }

    void operator()(const MarkdownCodeBlock &code) const {
        // A fence without a tag gets no label. The label is a separate control of the outer panel,
        // so the panel's spacing also lies between it and the code.
        if (!code.Language.trimmed().isEmpty())
            add(createTranscriptLabel(code.Language, transcriptTextFont(11, NormalWeight),
                                      withOpacity(m_foreground, 0.75)));
        auto *border = new TranscriptBorder({{}, QMargins(1, 1, 1, 1), {}, {}, m_line});
        border->addContent(CreateCodeBlockControl(code.Code, code.Language));
        add(border);
    }

private:
    // The widget that has this layout becomes the control's parent and deletes it in the end.
    void add(QWidget *control) const { m_panel.addWidget(control); }

    QLayout &m_panel;
    QBrush m_foreground;
    QBrush m_line;
};

} // namespace

QWidget *BuildAssistantMarkdownContent(const QString &text) {
    QWidget *panel = createVerticalPanel(6);
    const MarkdownControlBuilder builder(*panel->layout());
    // std::visit picks the overload for the type the block holds, so a type added to MarkdownBlock
    // without a fitting overload does not compile.
    for (const MarkdownBlock &block : ParseAssistantMarkdown(text))
        std::visit(builder, block);
    return panel;
}

QWidget *CreateListItem(const QString &marker, const QString &text, const QBrush &foreground) {
    auto *item = new QWidget();
    auto *grid = new QGridLayout(item);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // All spare width goes to the text column, so wrapped lines start below the text and not below
    // the marker.
    grid->setColumnStretch(1, 1);
    const QString markerText = marker + u' ';
    const QFont markerFont = transcriptTextFont(TextSize, NormalWeight);
    QLabel *markerLabel = createTranscriptLabel(markerText, markerFont, foreground);
    // Measured with its trailing space, which a label's own size leaves out.
    markerLabel->setFixedWidth(QFontMetrics(markerLabel->font()).horizontalAdvance(markerText));
    grid->addWidget(markerLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(
        CreateInlineMarkdownTextControl(text, foreground, TextSize, NormalWeight, false), 0, 1);
    return item;
}

TranscriptTextBlock *CreateInlineMarkdownTextControl(const QString &text, const QBrush &foreground,
                                                     int size, int weight, bool italic) {
    auto *block = new TranscriptTextBlock();
    block->setWrapsText(true);
    QTextCharFormat format;
    format.setFont(transcriptTextFont(size, weight, italic),
                   QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(foreground);
    // The base format must be set before the runs are added, because AppendInlineMarkdown starts
    // each run from it.
    block->setBaseFormat(format);
    AppendInlineMarkdown(*block, text, foreground);
    return block;
}

void AppendInlineMarkdown(TranscriptTextBlock &textBlock, const QString &text,
                          const QBrush &foreground) {
    for (const InlineMarkdownRun &run : ParseInlineMarkdown(text)) {
        // Each run starts from a fresh copy of the base format, so bold or code does not carry
        // over into the next run. A run that is both gets the weight and the code font.
        QTextCharFormat format = textBlock.baseFormat();
        format.setForeground(foreground);
        if (run.Bold)
            format.setFontWeight(BoldWeight);
        if (run.Code) {
            format.setFontFamilies(transcriptCodeFontFamilies());
            format.setFontStyleHint(QFont::Monospace);
        }
        textBlock.appendText(run.Text, format);
    }
}

} // namespace Morvane
