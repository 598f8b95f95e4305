#pragma once

#include <QTextBlock>

namespace Morvane {

// One laid-out document line of the text view. Top is in text-view coordinates, so the
// vertical scroll offset is already applied.
struct VisualLine {
    int LineNumber = 0; // 1-based: block number + 1
    qreal Top = 0;
    qreal Height = 0;
    QTextBlock Block;

    qreal bottom() const { return Top + Height; }
};

} // namespace Morvane
