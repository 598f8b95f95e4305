/*
 * Builds the editors that the rendering tests measure and paints them to images, with font, frame
 * and size fixed so that pixel positions can be compared.
 */
#include "EditorTestSupport.h"

#include "editor/TextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

#include <gtest/gtest.h>

namespace Morvane::Testing {

QFont pinnedEditorFont(int pixelSize) {
    // The static runs the loading once per process, so a missing font file is reported only by the
    // first caller; later calls quietly use the fallback family name.
    static const QString family = [] {
        const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
        if (families.isEmpty())
            ADD_FAILURE() << "could not load " << file.toStdString() << " (fonts-dejavu-core)";
        return families.value(0, QStringLiteral("DejaVu Sans Mono"));
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

std::unique_ptr<TextEditor> makeShownEditor(const QString &text, QSize size) {
    auto editor = std::make_unique<TextEditor>();
    editor->setFont(pinnedEditorFont(14));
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
    // Handles pending events first, so that layout and scroll changes just made are in the image.
    QApplication::processEvents();
    return editor.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace Morvane::Testing
