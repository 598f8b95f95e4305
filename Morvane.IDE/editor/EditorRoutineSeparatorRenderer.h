#pragma once

#include "BackgroundRenderer.h"

#include "semantics/RoutineSymbol.h"

#include <QObject>
#include <QPen>
#include <QSet>

#include <functional>

namespace Morvane {

class TextEditor;

// Draws a thin rule above every Function and Sub declaration line of the document.
class EditorRoutineSeparatorRenderer : public QObject, public BackgroundRenderer {
    Q_OBJECT

public:
    // The getter answers whether separators are shown; it is read at every draw.
    EditorRoutineSeparatorRenderer(TextEditor *editor,
                                   std::function<bool()> getShowRoutineSeparators);

    KnownLayer layer() const override { return KnownLayer::Background; }
    void draw(TextView &textView, QPainter &painter) override;

    // Keeps the declaration lines of the routines declared in the file.
    void UpdateRoutines(const RoutineSymbolList &routines, const QString &fileName);
    void RefreshTheme();
    void RefreshPreferences();

    const QSet<int> &declarationLines() const { return m_declarationLines; }
    const QPen &pen() const { return m_pen; }
    void setPen(const QPen &pen) { m_pen = pen; }

    static QPen CreateSeparatorPen();

private:
    TextEditor &m_editor;
    std::function<bool()> m_getShowRoutineSeparators;
    QSet<int> m_declarationLines;
    QPen m_pen;
};

} // namespace Morvane
