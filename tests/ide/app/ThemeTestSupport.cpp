/*
 * Shared helpers for the theme tests: a fixture that resets the App, and ways to read and compare
 * colours.
 */
#include "ThemeTestSupport.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace Morvane::Testing {

// The reset comes first because it replaces the whole preferences record, and with it a flavour
// stored just before.
ThemeTest::ThemeTest() {
    app().UpdatePreferences(UserPreferences());
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Classic, false);
}

QColor ThemeTest::brush(const QString &key) const {
    // An unknown key gives an invalid colour, which equals no valid one.
    return app().brushes().color(key).value_or(QColor());
}

QColor pixelAt(QWidget &widget, QPoint point) {
    // grab() renders the widget even if it was never shown.
    return widget.grab().toImage().pixelColor(point);
}

// The tolerance is inclusive and holds per channel: with 2, a red of 100 matches 102 but not 103.
bool nearlyEqual(const QColor &actual, const QColor &expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace Morvane::Testing
