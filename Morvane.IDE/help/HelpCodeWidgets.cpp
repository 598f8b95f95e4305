/*
 * Builds the widgets that show code in a help page: a box with wrapped, coloured text and a copy
 * button, and a small box with a plain label for code inside running text. Coloured lines become
 * blocks of a read-only text edit without scroll bars or background, which relies on the layout to
 * give it the height it reports for its width. The copy button takes the block's code string, not
 * the displayed runs.
 */
#include "HelpCodeWidgets.h"

#include "HelpBox.h"
#include "HelpIconButton.h"
#include "HelpTheme.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <cmath>

namespace Morvane {

namespace {

// Sets slant and weight for plain runs as well, so that nothing carries over from the run before.
// A run without a kind compares unequal to both kinds and comes out upright and in normal weight.
QTextCharFormat runFormat(const HelpCodeRun &run, const QFont &font) {
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(GetHelpSyntaxBrush(run.Kind));
    format.setFontItalic(run.Kind == SyntaxKind::Comment);
    format.setFontWeight(run.Kind == SyntaxKind::Keyword ? QFont::Bold : QFont::Normal);
    return format;
}

void AppendHelpCodeInlines(QTextEdit &text, const std::vector<HelpCodeLine> &lines,
                           const QFont &font) {
    QTextCursor cursor(text.document());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A new document already holds one block, so a break goes between lines and not after the
        // last: three lines need two insertions.
        if (i > 0)
            cursor.insertBlock();
        for (const HelpCodeRun &run : lines[i])
            cursor.insertText(run.Text, runFormat(run, font));
    }
}

} // namespace

HelpCodeText::HelpCodeText(const std::vector<HelpCodeLine> &lines, const QFont &font,
                           QWidget *parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    // With the bars off, text beyond the widget's height could not be reached by a bar;
    // heightForWidth() therefore has to report the full wrapped height.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFont(font);
    // The viewport is a widget of its own, so both it and the edit must stop filling for the box's
    // face to show through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // Set before the text goes in; an empty line has no run to carry a font and takes its height
    // from this default.
    document()->setDefaultFont(font);
    AppendHelpCodeInlines(*this, lines, font);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Lays the document out at the asked width, measures it, and restores the former text width,
// because a layout may try several widths while the text is displayed at another. The height is
// rounded up so that the last line is not clipped: 30.2 becomes 31.
int HelpCodeText::heightForWidth(int width) const {
    QTextDocument *layoutDocument = document();
    const qreal previous = layoutDocument->textWidth();
    layoutDocument->setTextWidth(width);
    const int height = int(std::ceil(layoutDocument->size().height()));
    layoutDocument->setTextWidth(previous);
    return height;
}

QSize HelpCodeText::sizeHint() const {
    // Rounded up, since a width even a fraction too small would wrap the longest line.
    const int width = int(std::ceil(document()->idealWidth()));
    return QSize(width, heightForWidth(width));
}

// The height follows the width it is given; none is needed beforehand.
QSize HelpCodeText::minimumSizeHint() const {
    return QSize(0, 0);
}

QToolButton *CreateHelpCodeCopyButton(const QString &code, QWidget *parent) {
    QString text = code;
    text.remove(u'\r');
    return createHelpIconButton(
        MaterialIconKind::ContentCopy, QStringLiteral("Copy code"),
        [text] {
            // Posted, like the original's asynchronous write; no clipboard, no copy.
            QMetaObject::invokeMethod(
                qApp,
                [text] {
                    if (QClipboard *clipboard = QGuiApplication::clipboard())
                        clipboard->setText(text);
                },
                Qt::QueuedConnection);
        },
        parent);
}

QWidget *createHelpCodeBlockWidget(const HelpCodeBlock &block, const HelpTextFonts &fonts,
                                   QWidget *parent) {
    auto *box = new HelpBox({QMarginsF(0, 0, 0, 2), QMarginsF(1, 1, 1, 1), QMarginsF(10, 8, 10, 8),
                             helpBrush(HelpBrush::ButtonFace), helpBrush(HelpBrush::ButtonShadow)},
                            parent);
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    auto *text = new HelpCodeText(block.Lines, fonts.codeFont(13), box);
    QToolButton *copy = CreateHelpCodeCopyButton(block.Code, box);
    // The button's bottom margin of 6 keeps a one-line sample as tall as button and margin.
    grid->setRowMinimumHeight(0, copy->height() + 6);
    grid->addWidget(text, 0, 0);
    // Shares the cell with the text. The button was created after the text under the same parent,
    // so it is stacked above it and receives the clicks there.
    grid->addWidget(copy, 0, 0, Qt::AlignRight | Qt::AlignTop);
    box->contentLayout().addLayout(grid);
    return box;
}

QWidget *createHelpInlineCodeWidget(const HelpInlineCode &code, const HelpTextFonts &fonts,
                                    QWidget *parent) {
    auto *box =
        new HelpBox({code.Margin, QMarginsF(1, 1, 1, 1), QMarginsF(4, 1, 4, 1),
                     helpBrush(HelpBrush::ButtonFace), helpBrush(HelpBrush::ButtonShadow), 2},
                    parent);
    auto *label = new QLabel(box);
    // With the label's automatic format, code such as "<b>" could be taken for markup and
    // disappear.
    label->setTextFormat(Qt::PlainText);
    label->setText(code.Text);
    label->setFont(fonts.codeFont(13));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->contentLayout().addWidget(label);
    return box;
}

} // namespace Morvane
