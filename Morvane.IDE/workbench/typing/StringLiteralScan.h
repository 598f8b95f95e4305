#pragma once

#include <QString>

namespace Morvane {

// Whether the text before end (clamped to the text) leaves a string literal open. Inside a
// string two double quotes in a row are one escaped quote; an apostrophe outside a string
// starts a comment. Neither a string nor a comment runs past its line.
bool IsInsideOpenStringLiteral(const QString &text, int end);

// The same, and also true when a comment runs up to end.
bool IsInsideStringLiteralOrComment(const QString &text, int end);

} // namespace Morvane
