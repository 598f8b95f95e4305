/*
 * Checks how the editor's renderers turn theme brushes into pens and tints. The static Create
 * functions look up a brush by key in the installed theme and use a built-in colour when it is
 * missing. A renderer keeps the result, and RefreshTheme has to be called before it picks up a
 * changed theme.
 */
#include "TestThemeBrushes.h"

#include "editor/EditorDebugLineRenderer.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/EditorRoutineSeparatorRenderer.h"
#include "editor/TextEditor.h"

#include <QLinearGradient>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// The renderers' pens differ only in colour; width, caps, joins and miter limit are fixed. The
// exact width of 1 and flat caps keep lines from growing past their ends.
void expectRendererPen(const QPen &pen, const QColor &color) {
    EXPECT_EQ(pen.color(), color);
    EXPECT_EQ(pen.widthF(), 1);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.miterLimit(), 10);
}

TEST(RendererTheme, WithoutThemeBrushesEveryRendererUsesItsFallback) {
    expectRendererPen(EditorDiagnosticRenderer::CreateErrorPen(), QColor(0xE5, 0x14, 0x00));
    expectRendererPen(EditorNavigationLinkRenderer::CreateUnderlinePen(), Qt::black);
    expectRendererPen(EditorRoutineSeparatorRenderer::CreateSeparatorPen(),
                      QColor(0x9A, 0x9A, 0x9A));
    // The fourth value is the alpha: 0x24 of 255 is about 14 percent, so the text stays readable
    // under the tint.
    EXPECT_EQ(EditorDebugLineRenderer::CreateBreakpointBrush().color(),
              QColor(0xD1, 0x34, 0x38, 0x24));
    EXPECT_EQ(EditorDebugLineRenderer::CreateActiveExecutionBrush().color(),
              QColor(0x10, 0x7C, 0x10, 0x30));
}

TEST(RendererTheme, TintsTakeOnlyTheHueOfASolidThemeBrush) {
    Testing::TestThemeBrushes theme;
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::blue);
    // A gradient has no single colour, so the lookup succeeds but the fallback is used.
    theme.set(u"StopAccentBrush"_s, QBrush(gradient));
    theme.set(u"RunAccentBrush"_s, QBrush(QColor(1, 2, 3, 200)));
    EXPECT_EQ(EditorDebugLineRenderer::CreateBreakpointBrush().color(),
              QColor(0xD1, 0x34, 0x38, 0x24));
    // The brush's alpha of 200 is dropped in favour of the tint's own 0x30, so an opaque theme
    // colour can't cover the text.
    EXPECT_EQ(EditorDebugLineRenderer::CreateActiveExecutionBrush().color(), QColor(1, 2, 3, 0x30));
}

TEST(RendererTheme, RefreshThemeReadsTheBrushesAgain) {
    TextEditor editor;
    auto *debugLines = new EditorDebugLineRenderer(&editor);
    auto *diagnostics = new EditorDiagnosticRenderer(&editor);
    auto *link = new EditorNavigationLinkRenderer(
        &editor, EditorNavigationLinkRenderer::CreateUnderlinePen());
    auto *separators = new EditorRoutineSeparatorRenderer(&editor, [] { return true; });

    // Installed only after the renderers were built, so the colours below can have come only from
    // RefreshTheme.
    Testing::TestThemeBrushes theme({{u"StopAccentBrush"_s, QBrush(Qt::blue)},
                                     {u"ErrorBrush"_s, QBrush(Qt::magenta)},
                                     {u"EditorForegroundBrush"_s, QBrush(Qt::white)},
                                     {u"ButtonShadowBrush"_s, QBrush(Qt::yellow)}});
    debugLines->RefreshTheme();
    diagnostics->RefreshTheme();
    link->RefreshTheme();
    separators->RefreshTheme();
    EXPECT_EQ(debugLines->breakpointBrush().color(), QColor(0, 0, 255, 0x24));
    // The theme has no RunAccentBrush, so this tint keeps its fallback while its neighbour turns
    // blue.
    EXPECT_EQ(debugLines->activeExecutionBrush().color(), QColor(0x10, 0x7C, 0x10, 0x30));
    expectRendererPen(diagnostics->errorPen(), Qt::magenta);
    expectRendererPen(separators->pen(), Qt::yellow);
    expectRendererPen(link->underlinePen(), Qt::white);
}

} // namespace
} // namespace Morvane
