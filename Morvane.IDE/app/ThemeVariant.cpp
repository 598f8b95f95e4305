/*
 * Builds a whole palette for the requested variant. The light one starts from Fusion's standard
 * palette and replaces the highlight colours, the dark one is assembled from fixed greys, and the
 * default is Fusion's palette unchanged.
 */
#include "ThemeVariant.h"

#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace Morvane {

namespace {

QPalette fusionPalette() {
    // The factory hands ownership to the caller. The palette is returned by value, so it outlives
    // the temporary style.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QPalette lightPalette() {
    QPalette palette = fusionPalette();
    palette.setColor(QPalette::Highlight, QColor(0x72, 0x87, 0xfd));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette darkPalette() {
    const QColor window(0x20, 0x20, 0x20);
    const QColor base(0x1c, 0x1c, 0x1c);
    const QColor control(0x2d, 0x2d, 0x2d);
    const QColor text(Qt::white);
    const QColor disabledText(0x78, 0x78, 0x78);
    // The arguments run window text, button, light, dark, mid, text, bright text, base, window.
    // From control's 45 per channel, the three shades come to about 63, 28 and 37.
    QPalette palette(text, control, control.lighter(140), control.darker(160), control.darker(120),
                     text, Qt::white, base, window);
    palette.setColor(QPalette::AlternateBase, control);
    palette.setColor(QPalette::ToolTipBase, control);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xd7));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x99, 0xeb, 0xff));
    // Comes after the constructor has filled all colour groups, so only the disabled group turns
    // grey.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

QPalette themeVariantPalette(ThemeVariant variant) {
    switch (variant) {
    case ThemeVariant::Light:
        return lightPalette();
    case ThemeVariant::Dark:
        return darkPalette();
    case ThemeVariant::Default:
        break;
    }
    return fusionPalette();
}

} // namespace Morvane
