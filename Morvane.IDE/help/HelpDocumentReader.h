#pragma once

#include "HelpDocument.h"

namespace Morvane {

// Reads a well-formed XML file into an element tree. Text that is only white space is
// dropped (CDATA is kept); no DTD or external entity is ever loaded: an external entity, or
// an entity the file does not declare, is an error. Throws IoError when the file cannot be read and
// InvalidDataError with the XML reader's message and position when it is not well formed.
HelpDocument readHelpDocument(const QString &path);

// The same for XML text in memory.
HelpDocument parseHelpDocument(const QByteArray &xml);

// The line feeds before the text's first character that is not white space: a text node's
// LineNumber is that character's line.
int leadingLineFeeds(QStringView text);

} // namespace Morvane
