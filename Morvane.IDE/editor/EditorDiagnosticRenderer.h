#pragma once

#include "BackgroundRenderer.h"
#include "PointerEvent.h"
#include "TextSegment.h"

#include "editor/EditorDiagnostic.h"

#include <QObject>
#include <QPainterPath>
#include <QPen>

#include <vector>

class QTextDocument;

namespace Morvane {

class TextEditor;

// Underlines each diagnostic with a zig-zag line and shows its message in the text view's
// tool tip while the pointer rests on the underline.
class EditorDiagnosticRenderer : public QObject, public BackgroundRenderer {
    Q_OBJECT

public:
    struct DiagnosticSegment : TextSegment {
        QString Message;
    };

    explicit EditorDiagnosticRenderer(TextEditor *editor);

    KnownLayer layer() const override { return KnownLayer::Selection; }
    void draw(TextView &textView, QPainter &painter) override;

    // Every diagnostic is drawn in this document, whatever its file name.
    void UpdateDiagnostics(const std::vector<EditorDiagnostic> &diagnostics);
    void RefreshTheme();

    const std::vector<DiagnosticSegment> &segments() const { return m_segments; }
    const QPen &errorPen() const { return m_errorPen; }

    // The underlined characters of each diagnostic that lies in the document.
    static std::vector<DiagnosticSegment>
    BuildSegments(const QTextDocument *document, const std::vector<EditorDiagnostic> &diagnostics);
    // The zig-zag along the bottom of one segment rectangle.
    static QPainterPath CreateSquiggle(const QRectF &rectangle);
    static QPen CreateErrorPen();

    // The message of the first segment under the point (borders included).
    bool TryGetDiagnosticMessage(TextView &textView, QPointF point, QString &message) const;

    // Closes the message's tool tip and forgets that one was shown, so the next pointer move
    // over the underline shows it anew.
    void CloseToolTip();

private:
    void TextView_PointerMoved(const PointerEvent &event);
    void TextView_PointerExited();

    TextEditor &m_editor;
    QPen m_errorPen;
    std::vector<DiagnosticSegment> m_segments;
    bool m_toolTipShown = false;
};

} // namespace Morvane
