/*
 * Derives the text and code fonts from one base font. Both methods change a copy, so the stored
 * font stays the same from call to call.
 */
#include "HelpTextFonts.h"

namespace Morvane {

HelpTextFonts::HelpTextFonts(QFont baseFont, QString codeFamily)
    : m_baseFont(std::move(baseFont))
    , m_codeFamily(std::move(codeFamily)) {}

QFont HelpTextFonts::textFont(int pixelSize, int weight, bool italic, bool underline) const {
    QFont font = m_baseFont;
    font.setPixelSize(pixelSize);
    // QFont accepts weights from 1 to 1000, so a value such as 0 becomes 1.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QFont HelpTextFonts::codeFont(int pixelSize) const {
    QFont font = m_baseFont;
    // Families are tried in order. Weight and slant are reset below so that a bold or italic base
    // font does not carry over into code.
    font.setFamilies(QStringList{m_codeFamily, QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace Morvane
