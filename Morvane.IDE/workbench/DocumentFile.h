#pragma once

#include <QString>

namespace Morvane {

// Writes a document's text as UTF-8 without a byte-order mark, replacing the file in one step
// (QSaveFile): a failed write leaves the old file whole. The file keeps its mode, and a
// symbolic link stays a link while its target is written. Raises IoError naming the path.
void writeDocumentFile(const QString &path, const QString &text);

} // namespace Morvane
