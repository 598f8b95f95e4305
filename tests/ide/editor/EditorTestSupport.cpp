#include "EditorTestSupport.h"

#include "editor/TextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

namespace Morvane::Testing {

std::unique_ptr<TextEditor> makeShownEditor(const QString &text, QSize size) {
    auto editor = std::make_unique<TextEditor>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    editor->setFont(font);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setText(text);
    editor->resize(size);
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        return editor;
    QApplication::processEvents();
    return editor;
}

QImage renderTextView(TextEditor &editor) {
    QApplication::processEvents();
    return editor.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace Morvane::Testing
