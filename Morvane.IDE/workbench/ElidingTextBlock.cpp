/*
 * Paints one line of text runs and cuts off what does not fit the widget's width. Setting runs
 * only stores them and asks for a repaint; each paint has displayedRuns measure them against the
 * current width, so a resize leaves nothing stale. Measuring and painting both take a run's font
 * from runFont, which keeps widths and drawing in step.
 */
#include "ElidingTextBlock.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Morvane {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The longest start of the text, never splitting a surrogate pair, whose width is at most
// the limit.
QString fittingStart(const QString &text, const QFontMetricsF &metrics, qreal limit) {
    // Binary search over the length. Rounding the middle up lets low advance when low and high are
    // one apart; otherwise the loop would never end. With 5 characters of which 3 fit, 3 passes, 4
    // fails and low ends at 3.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= limit)
            low = middle;
        else
            high = middle - 1;
    }
    // A cut in front of a low surrogate would leave half a character, so it moves back by one.
    if (low > 0 && low < text.size() && text[low].isLowSurrogate())
        --low;
    return text.left(low);
}

} // namespace

ElidingTextBlock::ElidingTextBlock(QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidingTextBlock::text() const {
    QString text;
    for (const TextRun &run : m_runs)
        text += run.Text;
    return text;
}

void ElidingTextBlock::setText(const QString &text) {
    setRuns(text.isEmpty() ? QList<TextRun>() : QList<TextRun>{{text, false}});
}

void ElidingTextBlock::setRuns(QList<TextRun> runs) {
    m_runs = std::move(runs);
    // A repaint is enough, since the size hint does not depend on the text.
    update();
}

QList<TextRun> ElidingTextBlock::displayedRuns() const {
    const qreal available = contentsRect().width();
    QList<TextRun> shown;
    qreal used = 0;
    for (const TextRun &run : m_runs) {
        const QFontMetricsF metrics(runFont(run));
        const qreal width = metrics.horizontalAdvance(run.Text);
        if (used + width <= available) {
            shown.append(run);
            used += width;
            continue;
        }
        // With 100 available, 60 used and an ellipsis 10 wide, this run may fill 30; the runs
        // after it are dropped.
        const qreal room = available - used - QFontMetricsF(font()).horizontalAdvance(ellipsis);
        const QString start = room > 0 ? fittingStart(run.Text, metrics, room) : QString();
        if (!start.isEmpty())
            shown.append({start, run.Bold});
        shown.append({ellipsis, false});
        break;
    }
    return shown;
}

QSize ElidingTextBlock::sizeHint() const {
    return QSize(0, QFontMetrics(font()).height()).grownBy(contentsMargins());
}

QSize ElidingTextBlock::minimumSizeHint() const {
    return sizeHint();
}

void ElidingTextBlock::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRectF area = contentsRect();
    qreal x = area.left();
    for (const TextRun &run : displayedRuns()) {
        const QFont font = runFont(run);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        // Centres the line's height: in an area 30 high, a height of 20 and an ascent of 15 put
        // the baseline 20 below the top.
        const qreal baseline =
            area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPointF(x, baseline), run.Text);
        x += metrics.horizontalAdvance(run.Text);
    }
}

QFont ElidingTextBlock::runFont(const TextRun &run) const {
    QFont runFont = font();
    runFont.setWeight(run.Bold ? QFont::Bold : QFont::Normal);
    return runFont;
}

} // namespace Morvane
