/*
 * Builds the transcript's fonts, sized in pixels; the code font is the text font at normal weight
 * with its families replaced.
 */
#include "TranscriptFonts.h"

namespace Morvane {

QStringList transcriptCodeFontFamilies() {
    return {QStringLiteral("Consolas"), QStringLiteral("monospace")};
}

QFont transcriptTextFont(int pixelSize, int weight, bool italic) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

QFont transcriptCodeFont(int pixelSize) {
    QFont font = transcriptTextFont(pixelSize, QFont::Normal);
    font.setFamilies(transcriptCodeFontFamilies());
    // Steers Qt to a fixed-width substitute when no listed family matches.
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace Morvane
