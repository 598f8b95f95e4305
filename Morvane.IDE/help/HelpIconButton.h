#pragma once

#include "editor/MaterialIcon.h"

#include <functional>

class QToolButton;
class QWidget;

namespace Morvane {

// A small toolbar button showing an icon in the button's text colour: minimum width 28,
// height 24, the icon 18 pixels square.
QToolButton *createHelpIconButton(MaterialIconKind kind, const QString &toolTip,
                                  std::function<void()> onClick, QWidget *parent = nullptr);

} // namespace Morvane
