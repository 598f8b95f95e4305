#pragma once

#include "editor/TextEditor.h"

namespace Morvane {

// A read-only code editor for a piece of code in an answer, as tall as its lines (and its
// sideways scroll bar when that shows) unless its container allows less.
class CodeBlockEditor : public TextEditor {
    Q_OBJECT

public:
    explicit CodeBlockEditor(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Scroll bars appear as needed, so nothing has to fit beforehand.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

} // namespace Morvane
