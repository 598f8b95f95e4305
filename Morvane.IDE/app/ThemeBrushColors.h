#pragma once

#include "CatppuccinThemeFlavor.h"

#include <QColor>
#include <QString>

#include <vector>

namespace Morvane {

struct ThemeBrushColor {
    QString Key;
    QColor Color;

    bool operator==(const ThemeBrushColor &) const = default;
};

// The colours a flavour gives the theme brushes, in the order they are applied: every brush
// but "Overlay0Brush", which keeps its colour in all flavours.
std::vector<ThemeBrushColor> themeBrushColors(CatppuccinThemeFlavor flavor);

// The colour's red, green and blue with the alpha replaced.
QColor withAlpha(const QColor &color, quint8 alpha);

} // namespace Morvane
