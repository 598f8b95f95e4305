/*
 * Lays out and paints one row of a navigation list. The paint method takes the rectangles and the
 * shortened text from layoutEntry, lets the style draw the row without text, and then draws both
 * texts itself. The location is read from the item stored under Qt::UserRole, while the main text
 * is whatever initStyleOption puts into the option. The size hint adds the location's width and
 * the margin to the base hint, so a row given that width has room for both texts. No state is kept
 * between calls.
 */
#include "NavigationListItemDelegate.h"

#include "NavigationListItem.h"

#include "editor/ThemeBrushProvider.h"

#include <QApplication>
#include <QPainter>

namespace Morvane {

namespace {

const QColor dimGray(105, 105, 105);

// Data of another type and a location that is missing or only white space give an empty string,
// which the callers take as having nothing to measure or draw.
QString locationTextOf(const QModelIndex &index) {
    const QVariant item = index.data(Qt::UserRole);
    if (!item.canConvert<NavigationListItem>())
        return {};
    const std::optional<QString> location = item.value<NavigationListItem>().LocationText;
    return location && !location->trimmed().isEmpty() ? *location : QString();
}

QStyle *styleOf(const QStyleOptionViewItem &option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

NavigationListItemDelegate::NavigationListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent) {}

// The size is set in pixels and so does not follow the list's font size; the family and the other
// attributes carry over.
QFont NavigationListItemDelegate::locationFont(const QFont &listFont) {
    QFont font = listFont;
    font.setPixelSize(LocationFontPixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

QColor NavigationListItemDelegate::locationColor() {
    return GetThemeBrush(QStringLiteral("EditorForegroundBrush"), dimGray).color();
}

NavigationListItemDelegate::EntryLayout
NavigationListItemDelegate::layoutEntry(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    QStyleOptionViewItem entry = option;
    initStyleOption(&entry, index);
    // The option must be filled by initStyleOption first, because the style works out the text
    // area from the entry's icon, check box and other features.
    const QRect area =
        styleOf(entry)->subElementRect(QStyle::SE_ItemViewItemText, &entry, entry.widget);
    EntryLayout layout;
    layout.LocationText = locationTextOf(index);
    QRect displayRect = area;
    if (!layout.LocationText.isEmpty()) {
        const QFontMetrics metrics(locationFont(entry.font));
        // The location has priority over the entry's text: it is limited only by the whole area,
        // and the entry's text gets what is left.
        const int width = std::min(metrics.horizontalAdvance(layout.LocationText), area.width());
        // QRect::right() is the last pixel inside, hence the + 1 here and the - 1 below. With an
        // area of 0 to 199 and a location 50 wide, the location covers 150 to 199 and the entry's
        // text 0 to 137, which leaves the 12 pixels of LocationMargin between them. A location
        // that fills the area leaves the entry's text a width of 0.
        layout.LocationRect = QRect(area.right() - width + 1, area.top(), width, area.height());
        displayRect.setRight(std::max(area.left(), layout.LocationRect.left() - LocationMargin) -
                             1);
    }
    layout.DisplayRect = displayRect;
    layout.DisplayText =
        QFontMetrics(entry.font).elidedText(entry.text, Qt::ElideRight, displayRect.width());
    return layout;
}

void NavigationListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const {
    QStyleOptionViewItem entry = option;
    initStyleOption(&entry, index);
    const EntryLayout layout = layoutEntry(option, index);
    // The row's background, selection and focus as the style draws them; the texts are ours.
    entry.text.clear();
    styleOf(entry)->drawControl(QStyle::CE_ItemViewItem, &entry, painter, entry.widget);

    // The view uses one painter for its rows, so the pen, font and opacity set here must not reach
    // the next one.
    painter->save();
    const bool selected = entry.state.testFlag(QStyle::State_Selected);
    painter->setPen(entry.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(entry.font);
    painter->drawText(layout.DisplayRect, Qt::AlignLeft | Qt::AlignVCenter, layout.DisplayText);
    if (!layout.LocationText.isEmpty()) {
        painter->setFont(locationFont(entry.font));
        painter->setPen(locationColor());
        // Opacity affects whatever is drawn after it, so the location has to come after the
        // entry's text.
        painter->setOpacity(LocationOpacity);
        painter->drawText(layout.LocationRect, Qt::AlignRight | Qt::AlignVCenter,
                          layout.LocationText);
    }
    painter->restore();
}

QSize NavigationListItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString location = locationTextOf(index);
    if (!location.isEmpty()) {
        const QFontMetrics metrics(locationFont(option.font));
        size.rwidth() += LocationMargin + metrics.horizontalAdvance(location);
        size.setHeight(std::max(size.height(), metrics.height()));
    }
    return size;
}

} // namespace Morvane
