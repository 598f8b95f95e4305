/*
 * Applies a chosen completion by overwriting the given document segment with the entry's fixed
 * text through a single cursor insertion.
 */
#include "MorvaneCompletionData.h"

#include "TextEditor.h"

#include <QTextCursor>

namespace Morvane {

MorvaneCompletionData::MorvaneCompletionData(QString text, QString description, double priority)
    : Text(std::move(text))
    , Description(std::move(description))
    , Priority(priority) {}

void MorvaneCompletionData::complete(TextEditor &editor, const TextSegment &completionSegment) {
    // characterCount() includes the final paragraph separator, so the last valid position is one
    // less. An end before the start collapses to the start, which makes this a plain insertion.
    const int textLength = editor.document()->characterCount() - 1;
    const int start = std::clamp(completionSegment.StartOffset, 0, textLength);
    const int end = std::clamp(completionSegment.EndOffset(), start, textLength);
    QTextCursor cursor(editor.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(Text);
}

} // namespace Morvane
