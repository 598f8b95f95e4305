#pragma once

#include <QBrush>
#include <QMarginsF>
#include <QWidget>

class QBoxLayout;

namespace Morvane {

struct HelpBoxStyle {
    // Outside the border.
    QMarginsF Margin;
    QMarginsF BorderThickness;
    // Between the border and the content.
    QMarginsF Padding;
    QBrush Background = Qt::NoBrush;
    QBrush BorderBrush = Qt::NoBrush;
    qreal CornerRadius = 0;
};

// A border with a background around one content widget, with a margin outside it.
class HelpBox : public QWidget {
    Q_OBJECT

public:
    explicit HelpBox(const HelpBoxStyle &style, QWidget *parent = nullptr);

    // Adds a child to the box's layout; several may share it (a grid cell, for instance).
    QBoxLayout &contentLayout() { return *m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpBoxStyle m_style;
    QBoxLayout *m_layout;
};

} // namespace Morvane
