/*
 * Picks the control for a fenced block by its language tag: Morvane code goes into a coloured
 * editor inside a padded box, anything else into an unwrapped text block. The foreground and
 * background are read from the theme once, while the control is built, and handed down as fixed
 * brushes.
 */
#include "CodeBlockControl.h"

#include "AssistantMarkdown.h"
#include "CodeBlockEditor.h"
#include "TranscriptBorder.h"
#include "TranscriptBrushes.h"
#include "TranscriptFonts.h"
#include "TranscriptTextBlock.h"

#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextView.h"

namespace Morvane {

namespace {

const QMargins CodePadding(8, 6, 8, 6);
constexpr int CodeFontSize = 13;

// The editor's padding is a box of its background around it, 48 to 260 pixels tall.
QWidget *createMorvaneCodeEditor(const QString &code, const QBrush &background,
                                 const QBrush &foreground) {
    auto *editor = new CodeBlockEditor();
    editor->setText(code);
    QPalette palette = editor->palette();
    palette.setBrush(QPalette::Base, background);
    palette.setBrush(QPalette::Text, foreground);
    editor->setPalette(palette);
    editor->setFont(transcriptCodeFont(CodeFontSize));
    auto *colorizer = new MorvaneSyntaxColorizer(editor);
    editor->textView()->setLineTransformer(colorizer);

    // The box paints the editor's own background, so the padding looks like part of the editor.
    // The height limits sit on the box and include its 6 + 6 pixels of padding: at 260 the editor
    // gets 248.
    auto *box = new TranscriptBorder({{}, {}, CodePadding, background});
    box->setMinimumHeight(48);
    box->setMaximumHeight(260);
    box->addContent(editor);
    return box;
}

QWidget *createPlainCodeText(const QString &code, const QBrush &foreground) {
    auto *text = new TranscriptTextBlock();
    text->setWrapsText(false);
    text->setPadding(CodePadding);
    QTextCharFormat format;
    // Copies only the properties the code font sets; the default behaviour would fix all the
    // others too.
    format.setFont(transcriptCodeFont(CodeFontSize), QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(foreground);
    text->setBaseFormat(format);
    // Comes after setBaseFormat because the characters are inserted in the format held at that
    // moment.
    text->setText(code);
    return text;
}

} // namespace

QWidget *CreateCodeBlockControl(const QString &code, const QString &language) {
    const QBrush foreground = transcriptBrush(TranscriptBrush::Foreground);
    if (IsMorvaneCodeLanguage(language))
        return createMorvaneCodeEditor(code, transcriptBrush(TranscriptBrush::CodeBackground),
                                       foreground);
    return createPlainCodeText(code, foreground);
}

} // namespace Morvane
