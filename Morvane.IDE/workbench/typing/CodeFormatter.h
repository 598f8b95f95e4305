#pragma once

#include <QString>

namespace Morvane {

// One level of indentation: a tab, or indentSize spaces (an indentSize outside 1..16 gives four).
QString formatterIndentUnit(bool useTabs, int indentSize);

// The text re-indented by block depth: every line trimmed and, unless empty, put after depth
// units; the lines of a Rem block keep the depth at which the block began, empty ones included.
// A line the tokenizer rejects, or a comment-only line, keeps the current depth and changes it
// not. Line ends come back as "\n"; the line count never changes.
QString FormatDocumentText(const QString &text, bool useTabs, int indentSize);

// Appends the unit depth times (nothing for a depth of 0 or less), then the line.
QString &AppendIndented(QString &builder, QStringView line, int depth, QStringView unit);

} // namespace Morvane
