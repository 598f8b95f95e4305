/*
 * Keeps the colours of the five flavours as tables of hex text and turns the chosen one into a
 * palette record. catppuccinPalette picks the table and paletteOf converts it by position, so the
 * order of the strings decides which colour gets which name. The text form and the hash go over
 * the same thirteen colours, so a colour added to the record has to be added in all these places.
 */
#include "CatppuccinPalette.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

namespace {

// Eight digits with alpha in front, so the opaque #1e66f5 reads #ff1e66f5.
QString colorText(const QColor &color) {
    return color.name(QColor::HexArgb);
}

// Takes a reference to an array of exactly 13, so a table declared with another length does not
// compile.
CatppuccinPalette paletteOf(const char *const (&colors)[13]) {
    const auto color = [&colors](int index) {
        // Text that is no colour gives an invalid QColor and no error, so a typing mistake in a
        // table shows only in the result.
        return QColor::fromString(QLatin1String(colors[index]));
    };
    return {color(0), color(1), color(2), color(3),  color(4),  color(5), color(6),
            color(7), color(8), color(9), color(10), color(11), color(12)};
}

} // namespace

QString CatppuccinPalette::toString() const {
    return RecordText(QStringLiteral("CatppuccinPalette"))
        .field(u"Blue", colorText(Blue))
        .field(u"Green", colorText(Green))
        .field(u"Lavender", colorText(Lavender))
        .field(u"Mauve", colorText(Mauve))
        .field(u"Peach", colorText(Peach))
        .field(u"Red", colorText(Red))
        .field(u"Surface0", colorText(Surface0))
        .field(u"Surface1", colorText(Surface1))
        .field(u"Surface2", colorText(Surface2))
        .field(u"Text", colorText(Text))
        .field(u"Base", colorText(Base))
        .field(u"Mantle", colorText(Mantle))
        .field(u"Crust", colorText(Crust))
        .toString();
}

size_t qHash(const CatppuccinPalette &palette, size_t seed) {
    // rgba() reduces a colour to 8 bits for each channel. Colours that differ by less share a
    // hash, which a hash may do, while equal colours give equal values.
    return recordHash(seed, palette.Blue.rgba(), palette.Green.rgba(), palette.Lavender.rgba(),
                      palette.Mauve.rgba(), palette.Peach.rgba(), palette.Red.rgba(),
                      palette.Surface0.rgba(), palette.Surface1.rgba(), palette.Surface2.rgba(),
                      palette.Text.rgba(), palette.Base.rgba(), palette.Mantle.rgba(),
                      palette.Crust.rgba());
}

CatppuccinPalette catppuccinPalette(CatppuccinThemeFlavor flavor) {
    // Blue, Green, Lavender, Mauve, Peach, Red, Surface0, Surface1, Surface2, Text, Base,
    // Mantle, Crust.
    static const char *const classic[13] = {"#8eb8e8", "#8fcf92", "#b2bdf1", "#c5a5d9", "#d9b37f",
                                            "#d78c8c", "#486382", "#597393", "#6c86a6", "#dbe9ff",
                                            "#355377", "#304b70", "#233955"};
    // The one light table: its Text is dark and its Base nearly white, the reverse of the other
    // four. App pairs this flavour with the light widget palette.
    static const char *const latte[13] = {"#1e66f5", "#40a02b", "#7287fd", "#8839ef", "#fe640b",
                                          "#d20f39", "#ccd0da", "#bcc0cc", "#acb0be", "#4c4f69",
                                          "#eff1f5", "#e6e9ef", "#dce0e8"};
    static const char *const frappe[13] = {"#8caaee", "#a6d189", "#babbf1", "#ca9ee6", "#ef9f76",
                                           "#e78284", "#414559", "#51576d", "#626880", "#c6d0f5",
                                           "#303446", "#292c3c", "#232634"};
    static const char *const macchiato[13] = {"#8aadf4", "#a6da95", "#b7bdf8", "#c6a0f6", "#f5a97f",
                                              "#ed8796", "#363a4f", "#494d64", "#5b6078", "#cad3f5",
                                              "#24273a", "#1e2030", "#181926"};
    static const char *const mocha[13] = {"#89b4fa", "#a6e3a1", "#b4befe", "#cba6f7", "#fab387",
                                          "#f38ba8", "#313244", "#45475a", "#585b70", "#cdd6f4",
                                          "#1e1e2e", "#181825", "#11111b"};
    switch (flavor) {
    case CatppuccinThemeFlavor::Classic:
        return paletteOf(classic);
    case CatppuccinThemeFlavor::Latte:
        return paletteOf(latte);
    case CatppuccinThemeFlavor::Frappe:
        return paletteOf(frappe);
    case CatppuccinThemeFlavor::Macchiato:
        return paletteOf(macchiato);
    // Leaves the switch instead of returning inside it, so the final return also covers a value
    // outside the enumeration and the function has a result on every path.
    case CatppuccinThemeFlavor::Mocha:
        break;
    }
    return paletteOf(mocha);
}

} // namespace Morvane
