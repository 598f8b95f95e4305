#pragma once

#include "BackgroundRenderer.h"
#include "PointerEvent.h"
#include "TextSegment.h"
#include "VisualLine.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QTextDocument;
class QWidget;

namespace Morvane {

class LineTransformer;
class TextEditor;

// A place in the text: 1-based line and column.
struct TextViewPosition {
    int Line = 0;
    int Column = 0;
};

// The area of a TextEditor that shows the text (its viewport): line geometry for the
// add-ons, the background renderers below the text, the colouring transformer, the
// view's tool tip and its pointer events. Coordinates are the viewport's: x 0 is the first
// text column when nothing is scrolled horizontally, y 0 the top of the view.
class TextView : public QObject {
    Q_OBJECT

public:
    TextEditor &editor() const { return m_editor; }
    QWidget *widget() const;
    QTextDocument *document() const;

    // The document lines on screen, top to bottom, laid out on demand.
    std::vector<VisualLine> visualLines() const;
    // One rectangle per laid-out line piece that the segment covers on screen. A segment
    // that reaches a line end covers one character width there, so a segment on an empty
    // line still shows.
    std::vector<QRectF> segmentRectangles(const TextSegment &segment) const;

    qreal width() const;
    qreal height() const;
    qreal horizontalOffset() const;
    // The width of the letter x in the editor font, at least 1.
    qreal characterWidth() const;
    qreal defaultLineHeight() const;

    // How far the text is scrolled, in pixels: a view point plus this is the point in
    // document-visual coordinates, where the text's first line and column are at 0.
    QPointF scrollOffset() const;
    // The character under the document-visual point, or the one before it: right of a line's
    // text its end, left of it its start. None away from the lines on screen.
    std::optional<TextViewPosition> positionFloor(QPointF visualPoint) const;

    // Renderers are not owned; they must be removed or outlive the view.
    void addBackgroundRenderer(BackgroundRenderer *renderer);
    void removeBackgroundRenderer(BackgroundRenderer *renderer);
    const std::vector<BackgroundRenderer *> &backgroundRenderers() const { return m_renderers; }

    // The one transformer that colours the lines; it is attached to the editor's document.
    void setLineTransformer(LineTransformer *transformer);
    LineTransformer *lineTransformer() const { return m_lineTransformer; }

    // Repaints the view and the left margins; the lines keep their colours (the line
    // transformer's rehighlight() colours them anew).
    void redraw();

    // Tool-tip texts are always shown as plain text, so a message cannot inject markup.
    void showToolTip(const QString &plainText, QPointF position);
    // The same in the editor's font, keeping the text's line breaks and runs of spaces.
    void showPreformattedToolTip(const QString &plainText, QPointF position);
    void closeToolTip();
    QString toolTipText() const { return m_toolTipText; }

signals:
    void pointerMoved(const PointerEvent &event);
    // Emitted before the editor sees the press; direct connections only.
    void pointerPressed(PointerEvent &event);
    void pointerExited();
    void sizeChanged();
    void visualLinesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TextEditor;
    explicit TextView(TextEditor &editor);

    void drawBackgroundRenderers(QPainter &painter);

    TextEditor &m_editor;
    std::vector<BackgroundRenderer *> m_renderers;
    LineTransformer *m_lineTransformer = nullptr;
    QString m_toolTipText;
};

} // namespace Morvane
