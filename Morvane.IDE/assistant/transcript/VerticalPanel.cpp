/*
 * Builds a parentless widget with a margin-free vertical layout; the caller owns it until it gets
 * a parent.
 */
#include "VerticalPanel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace Morvane {

QWidget *createVerticalPanel(int spacing) {
    auto *panel = new QWidget();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return panel;
}

} // namespace Morvane
