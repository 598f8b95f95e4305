#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// What the model is told of the active editor: "Active editor file: " and the file's label, then
// its text in a fenced morvane block, cut to its first 5000 characters and a comment line
// "' ...truncated..." when longer. None for a text that is empty or white space.
std::optional<QString> formatActiveDocumentContext(const QString &fileLabel,
                                                   const QString &editorText);

} // namespace Morvane
