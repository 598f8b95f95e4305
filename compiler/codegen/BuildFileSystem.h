#pragma once

#include <QString>

namespace Morvane {

// File-system steps of a native build; failures raise IoError naming the path.

// folder / relative, or relative itself when it is absolute.
QString joinPath(const QString &folder, const QString &relative);

bool fileExists(const QString &path);
bool directoryExists(const QString &path);

// The whole file as text: UTF-8 unless a byte-order mark names another encoding.
QString readTextDetectingBom(const QString &path);
// The bytes as text the same way; the mark is dropped and bad sequences become U+FFFD.
QString decodeTextDetectingBom(const QByteArray &bytes);
// Writes the text as UTF-8 without a byte-order mark, replacing the file in one step
// (QSaveFile): a failed write leaves the old file whole. The file keeps its mode, and a
// symbolic link stays a link while its target is written. The folder must exist.
void writeTextReplacingFile(const QString &path, const QString &text);

void deleteFileIfExists(const QString &path);
// Renames source over target in one step: readers of target see the old file or the new one.
void replaceFile(const QString &source, const QString &target);
void createDirectoryWithParents(const QString &path);

} // namespace Morvane
