#pragma once

#include <QBrush>

namespace Morvane {

// The theme brushes the transcript is drawn with; each has a fallback of its own.
enum class TranscriptBrush {
    // Item headers, markdown text and code text.
    Foreground,
    // The accent bar of assistant items, rules, quote bars and code block borders.
    Line,
    // The accent bar of the user's items.
    UserAccent,
    HeaderBackground,
    BodyBackground,
    CodeBackground,
};

// The current theme's brush, or the fallback when the theme has none.
QBrush transcriptBrush(TranscriptBrush brush);

} // namespace Morvane
