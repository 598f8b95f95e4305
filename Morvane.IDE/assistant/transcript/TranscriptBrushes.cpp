/*
 * Maps each brush role to a named theme brush and the colour that stands in for it. Nothing is
 * kept here between calls, so every call asks the theme again.
 */
#include "TranscriptBrushes.h"

#include "editor/ThemeBrushProvider.h"

namespace Morvane {

QBrush transcriptBrush(TranscriptBrush brush) {
    switch (brush) {
    case TranscriptBrush::Foreground:
        return GetThemeBrush(QStringLiteral("WindowForegroundBrush"), QColor(0x00, 0x00, 0x00));
    case TranscriptBrush::Line:
        return GetThemeBrush(QStringLiteral("SelectionBorderBrush"), QColor(0x80, 0x80, 0x80));
    case TranscriptBrush::UserAccent:
        return GetThemeBrush(QStringLiteral("CheckAccentBrush"), QColor(0x80, 0x00, 0x80));
    case TranscriptBrush::HeaderBackground:
        return GetThemeBrush(QStringLiteral("TabActiveBackgroundBrush"), QColor(0x80, 0x80, 0x80));
    case TranscriptBrush::BodyBackground:
        return GetThemeBrush(QStringLiteral("ButtonFaceBrush"), QColor(0xFF, 0xFF, 0xFF));
    case TranscriptBrush::CodeBackground:
        // Two fallbacks in a row: the editor's brush, then the text area's, then white. The inner
        // lookup is an argument, so it runs even when the editor's brush exists.
        return GetThemeBrush(
            QStringLiteral("EditorBackgroundBrush"),
            GetThemeBrush(QStringLiteral("TextAreaBackgroundBrush"), QColor(0xFF, 0xFF, 0xFF)));
    }
    // Reached only by a value outside the enumeration.
    return QBrush();
}

} // namespace Morvane
