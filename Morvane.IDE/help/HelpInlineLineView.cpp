/*
 * Cuts a line's items into pieces once, in the constructor, and then packs those pieces into rows
 * for whatever width is asked. Measuring (heightForWidth, sizeHint) and placing (resizeEvent)
 * share layoutPieces, so the height reported matches the rows drawn. Painting, linkAreas and the
 * mouse and tool tip handlers read the geometry the last resize stored, which is empty before the
 * first one. Pieces refer to fonts, ascents and link targets by index, so entries in those vectors
 * must keep their positions.
 */
#include "HelpInlineLineView.h"

#include "HelpCodeWidgets.h"
#include "HelpText.h"
#include "HelpTheme.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace Morvane {

namespace {

// Width without trailing white space: "page " measures as "page", and text of nothing but white
// space as 0.
qreal inkWidth(const QFontMetricsF &metrics, QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return metrics.horizontalAdvance(text.first(end).toString());
}

} // namespace

HelpInlineLineView::HelpInlineLineView(const HelpInlineLine &line, const HelpTextFonts &fonts,
                                       std::function<void(const QString &)> onLink, QWidget *parent)
    : QWidget(parent)
    , m_linkBrush(helpBrush(HelpBrush::SystemFunctionForeground))
    , m_centered(line.Centered)
    , m_onLink(std::move(onLink)) {
    setContentsMargins(line.Margin.toMargins());
    // Gives the index of a font, adding it on first use. m_fonts and m_ascents must grow together,
    // since one index serves both.
    const auto fontIndex = [&](const QFont &font) {
        const auto found = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (found != m_fonts.end())
            return int(found - m_fonts.begin());
        m_fonts.push_back(font);
        m_ascents.push_back(QFontMetricsF(font).ascent());
        return int(m_fonts.size() - 1);
    };
    for (const HelpInlineItem &item : line.Items) {
        if (const auto *word = std::get_if<HelpTextBlock>(&item)) {
            addWords(word->Text,
                     fontIndex(fonts.textFont(word->FontSize, word->Weight, word->Italic,
                                              word->Underline)),
                     -1);
        } else if (const auto *link = std::get_if<HelpHyperlink>(&item)) {
            // Stored before the words are added, so that size() - 1 is this link's index for all
            // its words.
            m_targets.push_back(link->Target);
            addWords(link->Text, fontIndex(fonts.textFont(14, link->Weight, link->Italic, true)),
                     int(m_targets.size() - 1));
        } else if (const auto *code = std::get_if<HelpInlineCode>(&item)) {
            // The box is a child of this line, which deletes it. Its size hint is taken once,
            // here, and counts in full as ink, as there is no trailing space to leave out.
            QWidget *box = createHelpInlineCodeWidget(*code, fonts, this);
            const QSize size = box->sizeHint();
            m_pieces.push_back({QString(), -1, -1, box, QSizeF(size), qreal(size.width()), {}});
        }
    }
    // Without tracking, Qt sends move events only while a button is held, and the hand cursor
    // would not appear on hovering.
    if (!m_targets.empty())
        setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Cuts after each white space character, so "see the page" becomes "see ", "the " and "page". The
// space stays with the word before it and counts in its width but not in its ink.
void HelpInlineLineView::addWords(QStringView text, int font, int link) {
    const QFontMetricsF metrics(m_fonts[std::size_t(font)]);
    const qreal height = metrics.height();
    qsizetype start = 0;
    const auto add = [&](qsizetype end) {
        const QString word = text.sliced(start, end - start).toString();
        m_pieces.push_back({word,
                            font,
                            link,
                            nullptr,
                            QSizeF(metrics.horizontalAdvance(word), height),
                            inkWidth(metrics, word),
                            {}});
        start = end;
    };
    // Words of a link wrap like the words around them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace())
            add(i + 1);
    }
    // The last word, when no white space follows it.
    if (start < text.size())
        add(text.size());
}

// Fills rows greedily. At width 100 with pieces 40 wide and 36 of ink, the second fits (40 + 36 =
// 76) and the third starts a new row (80 + 36 = 116). Only with place set is the geometry written,
// with the contents' corner as origin.
qreal HelpInlineLineView::layoutPieces(qreal width, bool place) const {
    qreal top = 0;
    std::size_t rowStart = 0;
    while (rowStart < m_pieces.size()) {
        // The pieces of one row: at least one, then as many as fit.
        qreal x = 0;
        qreal ink = 0;
        qreal rowHeight = 0;
        std::size_t rowEnd = rowStart;
        while (rowEnd < m_pieces.size()) {
            const Piece &piece = m_pieces[rowEnd];
            // The first piece of a row is taken without a test: a word wider than the line would
            // otherwise leave rowEnd at rowStart and the outer loop would not end.
            if (rowEnd > rowStart && x + piece.InkWidth > width)
                break;
            ink = x + piece.InkWidth;
            x += piece.Size.width();
            rowHeight = std::max(rowHeight, piece.Size.height());
            ++rowEnd;
        }
        if (place) {
            // Centres by ink, so a trailing space does not shift the row: 76 of ink in 100 starts
            // at 12. A row wider than the line starts at 0.
            qreal left = m_centered ? std::max<qreal>(0, (width - ink) / 2) : 0;
            for (std::size_t i = rowStart; i < rowEnd; ++i) {
                Piece &piece = m_pieces[i];
                // Pieces are centred in the row's height: a word 18 high beside a box 24 high sits
                // 3 lower.
                piece.Geometry =
                    QRectF(QPointF(left, top + (rowHeight - piece.Size.height()) / 2), piece.Size);
                left += piece.Size.width();
            }
        }
        top += rowHeight;
        rowStart = rowEnd;
    }
    return top;
}

int HelpInlineLineView::contentsHeightForWidth(int width) const {
    // The width alone is key enough, because the pieces' sizes do not change after construction.
    if (width != m_cachedWidth) {
        m_cachedWidth = width;
        m_cachedHeight = int(std::ceil(layoutPieces(width, false)));
    }
    return m_cachedHeight;
}

int HelpInlineLineView::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return contentsHeightForWidth(width - margins.left() - margins.right()) + margins.top() +
           margins.bottom();
}

QSize HelpInlineLineView::sizeHint() const {
    // The width with everything on one row; rounding it up keeps that row from wrapping when the
    // height is asked for.
    qreal width = 0;
    for (const Piece &piece : m_pieces)
        width += piece.Size.width();
    const QMargins margins = contentsMargins();
    const int total = int(std::ceil(width)) + margins.left() + margins.right();
    return QSize(total, heightForWidth(total));
}

QSize HelpInlineLineView::minimumSizeHint() const {
    // Rows may break between any two pieces, so the widest ink is the narrowest width that cuts
    // nothing off.
    qreal widest = 0;
    for (const Piece &piece : m_pieces)
        widest = std::max(widest, piece.InkWidth);
    // The height follows the width given; one row is the least.
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(widest)) + margins.left() + margins.right(), sizeHint().height());
}

void HelpInlineLineView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QRect contents = contentsRect();
    // Geometry is written anew from (0, 0) on each resize, so the shift by the margins below does
    // not add up.
    layoutPieces(contents.width(), true);
    for (Piece &piece : m_pieces) {
        piece.Geometry.translate(contents.topLeft());
        if (piece.Widget)
            piece.Widget->setGeometry(piece.Geometry.toAlignedRect());
    }
}

void HelpInlineLineView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor textColor = palette().color(foregroundRole());
    for (const Piece &piece : m_pieces) {
        // Code boxes paint themselves, and their font index is -1, which must not reach m_fonts.
        if (piece.Widget)
            continue;
        painter.setFont(m_fonts[std::size_t(piece.Font)]);
        painter.setPen(piece.Link >= 0 ? QPen(m_linkBrush, 1) : QPen(textColor));
        // drawText at a point takes the baseline, hence the ascent added to the top.
        painter.drawText(QPointF(piece.Geometry.left(),
                                 piece.Geometry.top() + m_ascents[std::size_t(piece.Font)]),
                         piece.Text);
    }
}

std::vector<HelpLinkArea> HelpInlineLineView::linkAreas() const {
    std::vector<HelpLinkArea> areas;
    for (const Piece &piece : m_pieces) {
        if (piece.Link >= 0)
            areas.push_back({piece.Geometry.toAlignedRect(), m_targets[std::size_t(piece.Link)]});
    }
    return areas;
}

// An empty result means no link. A piece's geometry includes its trailing space, so the gaps
// between a link's words belong to the link.
QString HelpInlineLineView::linkTargetAt(QPoint position) const {
    for (const Piece &piece : m_pieces) {
        if (piece.Link >= 0 && piece.Geometry.contains(position))
            return m_targets[std::size_t(piece.Link)];
    }
    return QString();
}

bool HelpInlineLineView::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString target = linkTargetAt(help->pos());
        if (target.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(target), this);
        return true;
    }
    return QWidget::event(event);
}

void HelpInlineLineView::mouseMoveEvent(QMouseEvent *event) {
    if (linkTargetAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void HelpInlineLineView::mousePressEvent(QMouseEvent *event) {
    const QString target = linkTargetAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || target.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The posted call holds copies of the callback and the target. With this as its context, Qt
    // drops it if the line is destroyed first.
    event->accept();
    // Posted: following the link replaces the page this line belongs to.
    if (m_onLink)
        QMetaObject::invokeMethod(
            this, [onLink = m_onLink, target] { onLink(target); }, Qt::QueuedConnection);
}

} // namespace Morvane
