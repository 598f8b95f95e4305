#pragma once

#include "BackgroundRenderer.h"
#include "OpenBlock.h"
#include "ScopeGuide.h"

#include <QObject>
#include <QPen>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Morvane {

class TextEditor;

// Draws a vertical guide for every block that encloses the caret's line, the innermost
// thicker. The blocks are computed on the thread pool a short pause after the last edit;
// only the result of the latest request is applied.
class EditorScopeGuideRenderer : public QObject, public BackgroundRenderer {
    Q_OBJECT

public:
    using BlockKind = Morvane::BlockKind;

    // The getter answers whether guides are shown; it is read at every draw and edit.
    EditorScopeGuideRenderer(TextEditor *editor, std::function<bool()> getShowScopeGuides);
    ~EditorScopeGuideRenderer() override;

    KnownLayer layer() const override { return KnownLayer::Background; }
    void draw(TextView &textView, QPainter &painter) override;

    void RefreshTheme();
    void RefreshPreferences();

    const std::vector<ScopeGuide> &guides() const { return m_guides; }

    static QPen CreateGuidePen(qreal thickness);

private:
    using Cancellation = std::shared_ptr<std::atomic_bool>;

    void QueueRefreshGuides(bool immediate);
    void RefreshGuidesAsync(QString text, int generation, int delayMs, Cancellation cancellation);
    void cancelPendingRefresh();
    void applyGuides(std::vector<ScopeGuide> guides, int generation,
                     const Cancellation &cancellation);
    bool isActiveGuide(const ScopeGuide &guide, int caretLine) const;

    TextEditor &m_editor;
    std::function<bool()> m_getShowScopeGuides;
    std::vector<ScopeGuide> m_guides;
    Cancellation m_cancellation;
    int m_generation = 0;
    QPen m_thinPen;
    QPen m_activePen;
};

} // namespace Morvane
