#pragma once

#include <QString>

namespace Morvane {

// Text files the assistant reads and writes. Reading honours a byte-order mark (UTF-8, UTF-16 or
// UTF-32) and takes UTF-8 without one; writing gives UTF-8 without a mark. Failures raise
// FileNotFoundError or IoError naming the path.
QString readAssistantTextFile(const QString &path);

// Replaces the file in one step (QSaveFile), so a failed write leaves the old file whole; the
// folder must exist.
void writeAssistantTextFile(const QString &path, const QString &text);

} // namespace Morvane
