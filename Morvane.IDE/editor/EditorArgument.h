#pragma once

#include "support/Errors.h"

namespace Morvane {

class TextEditor;

// The add-ons are built for one editor; without one they cannot work.
inline TextEditor &requireEditor(TextEditor *editor) {
    if (!editor)
        throw ArgumentError(QStringLiteral("editor"), QStringLiteral("Value cannot be null."));
    return *editor;
}

} // namespace Morvane
