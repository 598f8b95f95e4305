#pragma once

#include "editor/TextEditor.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

namespace Morvane::Testing {

// DejaVu Sans Mono, loaded from its file: what the tests measure does not depend on the
// machine's default monospace font.
QFont pinnedEditorFont(int pixelSize);

// A shown editor of a fixed size with the pinned font at 14 pixels, its layout done.
std::unique_ptr<TextEditor> makeShownEditor(const QString &text, QSize size = QSize(480, 320));

// What the text view shows now.
QImage renderTextView(TextEditor &editor);

} // namespace Morvane::Testing
