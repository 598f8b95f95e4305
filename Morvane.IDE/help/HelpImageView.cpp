/*
 * Shows one decoded image, scaled to the space the layout gives it with its proportions kept. The
 * constructor fixes or limits the width, heightForWidth() derives the height, and painting fits
 * the image into the resulting area. Margins are the widget's contents margins, so size
 * calculations add them and painting leaves them out.
 */
#include "HelpImageView.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace Morvane {

namespace {

// A page may ask for any size; a widget can be no larger than this.
int pixels(double size) {
    // Limited before rounding, because a huge value would not fit the integer.
    return int(std::lround(std::min(size, double(QWIDGETSIZE_MAX))));
}

} // namespace

HelpImageView *HelpImageView::create(const HelpImage &image, QWidget *parent) {
    QImageReader reader(image.FilePath);
    QImage decoded = reader.read();
    // Decoding comes before the widget is made, so an unreadable file yields null and callers must
    // test for it.
    if (decoded.isNull())
        return nullptr;
    return new HelpImageView(std::move(decoded), image, parent);
}

HelpImageView::HelpImageView(QImage image, const HelpImage &model, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_height(model.Height) {
    setContentsMargins(model.Margin.toMargins());
    const QMargins margins = contentsMargins();
    const int horizontal = margins.left() + margins.right();
    // A requested width is binding. Without one the image may shrink but not grow beyond its own
    // width.
    if (model.Width)
        setFixedWidth(std::min(pixels(*model.Width) + horizontal, QWIDGETSIZE_MAX));
    else
        setMaximumWidth(m_image.width() + horizontal);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int HelpImageView::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int vertical = margins.top() + margins.bottom();
    if (m_height)
        return std::min(pixels(*m_height) + vertical, QWIDGETSIZE_MAX);
    const int inner = std::max(0, width - margins.left() - margins.right());
    // An 800 by 400 image given an inner width of 400 becomes 200 high, plus the vertical margins.
    return int(std::lround(qreal(inner) * m_image.height() / std::max(1, m_image.width()))) +
           vertical;
}

QSize HelpImageView::sizeHint() const {
    const QMargins margins = contentsMargins();
    // A fixed width is also the maximum, so the hint never exceeds it.
    const int width = std::min(maximumWidth(), m_image.width() + margins.left() + margins.right());
    return QSize(width, heightForWidth(width));
}

void HelpImageView::paintEvent(QPaintEvent *) {
    const QRectF area = contentsRect();
    if (area.isEmpty())
        return;
    // Uniform: the whole image, as large as fits, centred in the area.
    QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    // The area's proportions can differ when both sizes are given: a square image in a 300 by 100
    // area is drawn 100 by 100, 100 from the left.
    const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace Morvane
