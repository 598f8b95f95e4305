#pragma once

#include <QString>

namespace Morvane {

// A letter of any script, a decimal digit, "_", or one of the type suffixes "!", "#", "$", "%".
bool IsCompletionIdentifierCharacter(QChar character);

// Where the identifier ending at the caret begins: the caret moved left over identifier
// characters, after clamping it to the text.
int GetCompletionStartOffset(const QString &text, int caretOffset);

} // namespace Morvane
