#pragma once

#include "editor/TextEditor.h"

#include <QImage>
#include <QString>

#include <memory>

namespace Morvane::Testing {

// A shown editor of a fixed size with a fixed-pitch font, its layout done.
std::unique_ptr<TextEditor> makeShownEditor(const QString &text, QSize size = QSize(480, 320));

// What the text view shows now.
QImage renderTextView(TextEditor &editor);

} // namespace Morvane::Testing
