/*
 * Builds a parentless label with its text, font and colour set.
 */
#include "TranscriptLabel.h"

#include <QLabel>

namespace Morvane {

QLabel *createTranscriptLabel(const QString &text, const QFont &font, const QBrush &foreground) {
    auto *label = new QLabel();
    // QLabel's default format would render text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setBrush(QPalette::WindowText, foreground);
    label->setPalette(palette);
    return label;
}

} // namespace Morvane
