#pragma once

class QWidget;

namespace Morvane {

// A stack of children from top to bottom with the spacing between them; they go into its
// layout.
QWidget *createVerticalPanel(int spacing);

} // namespace Morvane
