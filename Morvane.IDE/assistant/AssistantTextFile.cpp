/*
 * Forwards the assistant's text reads and writes to the build's file helpers, adding no checks
 * itself.
 */
#include "AssistantTextFile.h"

#include "codegen/BuildFileSystem.h"

namespace Morvane {

QString readAssistantTextFile(const QString &path) {
    return readTextDetectingBom(path);
}

void writeAssistantTextFile(const QString &path, const QString &text) {
    writeTextReplacingFile(path, text);
}

} // namespace Morvane
