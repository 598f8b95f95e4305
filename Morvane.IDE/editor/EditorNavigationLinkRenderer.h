/*
 * Declares a renderer that holds one optional text segment and the pen for its underline, which
 * the view reaches through the layer and draw overrides. The editor is kept as a reference, so it
 * has to outlive this object.
 */
#pragma once

#include "BackgroundRenderer.h"
#include "TextSegment.h"

#include <QObject>
#include <QPen>

#include <optional>

namespace Morvane {

class TextEditor;

// Underlines the identifier that a Ctrl-click would follow.
class EditorNavigationLinkRenderer : public QObject, public BackgroundRenderer {
    Q_OBJECT

public:
    using NavigationSegment = TextSegment;

    EditorNavigationLinkRenderer(TextEditor *editor, QPen underlinePen);

    KnownLayer layer() const override { return KnownLayer::Selection; }
    void draw(TextView &textView, QPainter &painter) override;

    // A length of 0 or less clears the underline.
    void SetTarget(int startOffset, int length);
    void Clear();
    void RefreshTheme();

    const std::optional<NavigationSegment> &segment() const { return m_segment; }
    const QPen &underlinePen() const { return m_underlinePen; }

    static QPen CreateUnderlinePen();

private:
    TextEditor &m_editor;
    QPen m_underlinePen;
    // Without a value there is no target, so callers of segment() must test it before they
    // dereference it.
    std::optional<NavigationSegment> m_segment;
};

} // namespace Morvane
