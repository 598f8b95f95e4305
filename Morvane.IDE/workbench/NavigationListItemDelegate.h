#pragma once

#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

namespace Morvane {

// Draws a navigation list entry on one row: its text at the left, cut with "…" where it does
// not fit, and its location at the right in small bold type of the editor's foreground,
// somewhat faded. The list's entries hold a NavigationListItem.
class NavigationListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Where the two texts of an entry go, and the entry's text as it fits.
    struct EntryLayout {
        QRect DisplayRect;
        QString DisplayText;
        // Empty when the entry shows no location.
        QRect LocationRect;
        QString LocationText;
    };

    static constexpr int LocationMargin = 12;
    static constexpr int LocationFontPixelSize = 10;
    static constexpr qreal LocationOpacity = 0.7;

    explicit NavigationListItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The entry's texts laid out in the text area of its row.
    EntryLayout layoutEntry(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    static QFont locationFont(const QFont &listFont);
    static QColor locationColor();
};

} // namespace Morvane
