#pragma once

#include "CatppuccinThemeFlavor.h"

#include <QColor>
#include <QString>

namespace Morvane {

// The thirteen named colours of one theme flavour.
struct CatppuccinPalette {
    QColor Blue;
    QColor Green;
    QColor Lavender;
    QColor Mauve;
    QColor Peach;
    QColor Red;
    QColor Surface0;
    QColor Surface1;
    QColor Surface2;
    QColor Text;
    QColor Base;
    QColor Mantle;
    QColor Crust;

    bool operator==(const CatppuccinPalette &) const = default;

    // "CatppuccinPalette { Blue = #ff8eb8e8, ... }".
    QString toString() const;
};

size_t qHash(const CatppuccinPalette &palette, size_t seed = 0);

// The flavour's palette; a value outside the five flavours gets Mocha's.
CatppuccinPalette catppuccinPalette(CatppuccinThemeFlavor flavor);

} // namespace Morvane
