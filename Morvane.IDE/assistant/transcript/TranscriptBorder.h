#pragma once

#include <QBrush>
#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace Morvane {

struct TranscriptBorderStyle {
    // Outside the border, left blank.
    QMargins Margin;
    QMargins BorderThickness;
    // Between the border and the content.
    QMargins Padding;
    QBrush Background = Qt::NoBrush;
    QBrush BorderBrush = Qt::NoBrush;
};

// A border with a background around its content widgets, stacked top to bottom.
class TranscriptBorder : public QWidget {
    Q_OBJECT

public:
    explicit TranscriptBorder(const TranscriptBorderStyle &style, QWidget *parent = nullptr);

    // The border takes ownership.
    void addContent(QWidget *content);

    const TranscriptBorderStyle &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TranscriptBorderStyle m_style;
    QVBoxLayout *m_layout;
};

} // namespace Morvane
