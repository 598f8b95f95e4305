#include "CodeBlockEditor.h"

#include "editor/TextView.h"

#include <QScrollBar>

#include <cmath>

namespace Morvane {

CodeBlockEditor::CodeBlockEditor(QWidget *parent)
    : TextEditor(parent) {
    setReadOnly(true);
    setShowLineNumbers(false);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &QWidget::updateGeometry);
}

QSize CodeBlockEditor::sizeHint() const {
    // The editor shows its last line only with a pixel to spare below it.
    int height = int(std::ceil(lineCount() * textView()->defaultLineHeight())) + 1;
    if (horizontalScrollBar()->maximum() > 0)
        height += horizontalScrollBar()->sizeHint().height();
    return QSize(TextEditor::sizeHint().width(), height);
}

} // namespace Morvane
