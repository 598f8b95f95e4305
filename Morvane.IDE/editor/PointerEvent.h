#pragma once

#include <QPointF>

namespace Morvane {

// A pointer event of the text view, in text-view coordinates. A handler that sets Handled
// on a press keeps the editor from seeing it.
struct PointerEvent {
    QPointF Position;
    Qt::MouseButton Button = Qt::NoButton;
    Qt::KeyboardModifiers Modifiers;
    bool Handled = false;
};

} // namespace Morvane
