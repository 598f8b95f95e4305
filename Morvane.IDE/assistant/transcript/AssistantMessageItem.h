#pragma once

#include <QString>

class QWidget;

namespace Morvane {

class TranscriptTextBlock;

// A transcript item of plain text: the text without its trailing white space, selectable and
// wrapped. The text block is handed out through textBlock when given, so a streamed answer
// can grow in it.
QWidget *CreateAssistantMessageItem(const QString &speaker, const QString &text,
                                    TranscriptTextBlock **textBlock = nullptr);

// A transcript item: the speaker's header above the content, with an accent bar on the left
// (the user's own for "You"). The item takes ownership of the content.
QWidget *CreateAssistantMessageItem(const QString &speaker, QWidget *content);

} // namespace Morvane
