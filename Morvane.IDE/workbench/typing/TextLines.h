#pragma once

#include <QString>
#include <QStringView>

namespace Morvane {

// Line arithmetic on editor text, whose lines end in "\n"; a "\r" before it belongs to the break.

bool isLineBreak(QChar character);

// The offset where the line holding offset begins; offset is clamped to the text.
int lineStartAt(QStringView text, int offset);

// The offset of the break that ends the line holding offset, or the text's length.
int lineEndAt(QStringView text, int offset);

// The 1-based number of the line holding offset.
int lineNumberAt(QStringView text, int offset);

// The white space the line starts with.
QStringView leadingWhiteSpace(QStringView line);

} // namespace Morvane
