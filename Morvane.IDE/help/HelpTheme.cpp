/*
 * Maps the colours used by help pages to theme brushes. A syntax kind is first turned into a
 * HelpBrush, whose numeric value selects a theme key and fallback colour from the table; the theme
 * lookup then receives both.
 */
#include "HelpTheme.h"

#include "editor/ThemeBrushProvider.h"

#include <QColor>

namespace Morvane {

namespace {

struct BrushEntry {
    const char16_t *key;
    QRgb fallback;
};

// In HelpBrush order.
constexpr BrushEntry Brushes[] = {
    {u"ButtonShadowBrush", 0x808080},
    {u"ButtonFaceBrush", 0xD3D3D3},
    {u"HelpHeadingBackgroundBrush", 0xD3D3D3},
    {u"HelpHeadingForegroundBrush", 0x000000},
    {u"SystemFunctionForegroundBrush", 0x0000FF},
    {u"CommentForegroundBrush", 0x008000},
    {u"KeywordForegroundBrush", 0x000000},
    {u"StringForegroundBrush", 0xA52A2A},
    {u"NumberForegroundBrush", 0x800000},
    {u"BooleanForegroundBrush", 0x800080},
    {u"RuntimeConstantForegroundBrush", 0xB8860B},
    {u"EditorForegroundBrush", 0x000000},
};

} // namespace

QBrush helpBrush(HelpBrush brush) {
    const BrushEntry &entry = Brushes[std::size_t(brush)];
    // QColor::fromRgb ignores the alpha byte, so the fallbacks, written without one, are still
    // opaque.
    return GetThemeBrush(QString::fromUtf16(entry.key), QBrush(QColor::fromRgb(entry.fallback)));
}

QBrush GetHelpSyntaxBrush(std::optional<SyntaxKind> kind) {
    if (!kind)
        return helpBrush(HelpBrush::EditorForeground);
    switch (*kind) {
    case SyntaxKind::Comment:
        return helpBrush(HelpBrush::CommentForeground);
    case SyntaxKind::Keyword:
        return helpBrush(HelpBrush::KeywordForeground);
    case SyntaxKind::String:
        return helpBrush(HelpBrush::StringForeground);
    case SyntaxKind::Number:
        return helpBrush(HelpBrush::NumberForeground);
    case SyntaxKind::Boolean:
        return helpBrush(HelpBrush::BooleanForeground);
    case SyntaxKind::SystemFunction:
        return helpBrush(HelpBrush::SystemFunctionForeground);
    case SyntaxKind::RuntimeConstant:
        return helpBrush(HelpBrush::RuntimeConstantForeground);
    // These kinds are listed without a brush of their own; they leave the switch and share the
    // final return.
    case SyntaxKind::UserRoutine:
    case SyntaxKind::LocalVariable:
        break;
    }
    return helpBrush(HelpBrush::EditorForeground);
}

} // namespace Morvane
