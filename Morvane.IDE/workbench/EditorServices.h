/*
 * Groups one editor's add-ons as plain pointers. DocumentTab inherits the struct and copies it
 * from its constructor's argument, which copies the pointers and not the add-ons.
 */
#pragma once

namespace Morvane {

// Forward declarations are enough here, as only pointers are held.
class EditorDebugLineRenderer;
class EditorDiagnosticRenderer;
class EditorIndicatorBar;
class EditorNavigationLinkRenderer;
class EditorRoutineSeparatorRenderer;
class EditorScopeGuideRenderer;
class MorvaneSyntaxColorizer;

// The add-ons attached to one code editor; the editor owns them.
struct EditorServices {
    // Each pointer is null until set.
    MorvaneSyntaxColorizer *SyntaxColorizer = nullptr;
    EditorDiagnosticRenderer *DiagnosticRenderer = nullptr;
    EditorDebugLineRenderer *DebugLineRenderer = nullptr;
    EditorIndicatorBar *IndicatorBar = nullptr;
    EditorScopeGuideRenderer *ScopeGuideRenderer = nullptr;
    EditorRoutineSeparatorRenderer *RoutineSeparatorRenderer = nullptr;
    EditorNavigationLinkRenderer *NavigationLinkRenderer = nullptr;
};

} // namespace Morvane
