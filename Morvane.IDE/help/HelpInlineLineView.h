#pragma once

#include "HelpRenderModel.h"
#include "HelpTextFonts.h"

#include <QFont>
#include <QWidget>

#include <functional>

namespace Morvane {

struct HelpLinkArea {
    QRect Rect;
    QString Target;
};

// One line of word blocks, links and inline code, wrapped between words at the width it is
// given. Words and links are drawn by the line itself, which keeps a page of many words
// fast to lay out; inline code boxes are child widgets. A left press on a link calls onLink
// with its target; the link shows its target as tool tip and a hand cursor.
class HelpInlineLineView : public QWidget {
    Q_OBJECT

public:
    HelpInlineLineView(const HelpInlineLine &line, const HelpTextFonts &fonts,
                       std::function<void(const QString &)> onLink, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where each piece of link text lies now, in the line's coordinates.
    std::vector<HelpLinkArea> linkAreas() const;
    QString linkTargetAt(QPoint position) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Piece {
        QString Text;
        int Font = 0;
        // Index into m_targets, or -1 for plain words and code boxes.
        int Link = -1;
        QWidget *Widget = nullptr;
        QSizeF Size;
        // Without trailing white space: what must fit on a line.
        qreal InkWidth = 0;
        QRectF Geometry;
    };

    void addWords(QStringView text, int font, int link);
    // Places the pieces for the width of the contents; returns the height they take.
    qreal layoutPieces(qreal width, bool place) const;
    int contentsHeightForWidth(int width) const;

    std::vector<QFont> m_fonts;
    std::vector<qreal> m_ascents;
    mutable std::vector<Piece> m_pieces;
    std::vector<QString> m_targets;
    QBrush m_linkBrush;
    bool m_centered;
    std::function<void(const QString &)> m_onLink;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

} // namespace Morvane
