/*
 * Builds a transcript item from nested borders: an outer one with the accent bar, which holds a
 * header with the speaker's label and a body with the content. The overload for plain text only
 * prepares a text block and passes it to the overload for ready content, so both kinds of item
 * share one frame.
 */
#include "AssistantMessageItem.h"

#include "TranscriptBorder.h"
#include "TranscriptBrushes.h"
#include "TranscriptFonts.h"
#include "TranscriptLabel.h"
#include "TranscriptTextBlock.h"
#include "support/TextTrimming.h"

#include <QLabel>

namespace Morvane {

QWidget *CreateAssistantMessageItem(const QString &speaker, const QString &text,
                                    TranscriptTextBlock **textBlock) {
    auto *block = new TranscriptTextBlock();
    block->setWrapsText(true);
    QTextCharFormat format;
    format.setFont(transcriptTextFont(13, QFont::Normal),
                   QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(transcriptBrush(TranscriptBrush::Foreground));
    block->setBaseFormat(format);
    block->setText(trimmedEnd(text).toString());
    // The caller gets a plain pointer to a widget that the item will own, so it must not be used
    // once the item is deleted.
    if (textBlock)
        *textBlock = block;
    return CreateAssistantMessageItem(speaker, block);
}

QWidget *CreateAssistantMessageItem(const QString &speaker, QWidget *content) {
    // The comparison is exact and case-sensitive; any other speaker gets the line colour.
    const TranscriptBrush accent =
        speaker == u"You" ? TranscriptBrush::UserAccent : TranscriptBrush::Line;
    auto *item = new TranscriptBorder({{}, QMargins(3, 0, 0, 0), {}, {}, transcriptBrush(accent)});

    auto *header = new TranscriptBorder(
        {{}, {}, QMargins(8, 4, 8, 4), transcriptBrush(TranscriptBrush::HeaderBackground)});
    header->addContent(createTranscriptLabel(speaker, transcriptTextFont(12, 600),
                                             transcriptBrush(TranscriptBrush::Foreground)));
    item->addContent(header);

    auto *body = new TranscriptBorder(
        {{}, {}, QMargins(8, 6, 8, 6), transcriptBrush(TranscriptBrush::BodyBackground)});
    body->addContent(content);
    item->addContent(body);
    return item;
}

} // namespace Morvane
