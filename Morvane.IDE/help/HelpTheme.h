#pragma once

#include "editor/SyntaxSpan.h"

#include <QBrush>

#include <optional>

namespace Morvane {

// The theme brushes help pages are drawn with; each has a fallback of its own.
enum class HelpBrush {
    ButtonShadow,
    ButtonFace,
    HeadingBackground,
    HeadingForeground,
    SystemFunctionForeground,
    CommentForeground,
    KeywordForeground,
    StringForeground,
    NumberForeground,
    BooleanForeground,
    RuntimeConstantForeground,
    EditorForeground,
};

// The current theme's brush, or the fallback when the theme has none.
QBrush helpBrush(HelpBrush brush);

// The brush of a code run's kind; no kind, user routines and locals take the editor's
// foreground.
QBrush GetHelpSyntaxBrush(std::optional<SyntaxKind> kind);

} // namespace Morvane
