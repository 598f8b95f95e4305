/*
 * Makes toolbar buttons whose icon is painted once into a pixmap, using the text colour and pixel
 * ratio the button has at creation; a later palette change does not repaint it.
 */
#include "HelpIconButton.h"

#include "HelpText.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace Morvane {

namespace {

constexpr int IconSize = 18;

QIcon tintedIcon(MaterialIconKind kind, const QColor &color, qreal ratio) {
    // At a ratio of 2 the pixmap is 36 pixels square, yet painting still uses 18 units, with the
    // centre at (9, 9).
    QPixmap pixmap(QSize(IconSize, IconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawMaterialIcon(painter, kind, QPointF(IconSize / 2.0, IconSize / 2.0), IconSize,
                     QBrush(color));
    return QIcon(pixmap);
}

} // namespace

QToolButton *createHelpIconButton(MaterialIconKind kind, const QString &toolTip,
                                  std::function<void()> onClick, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setProperty("class", QStringLiteral("toolbar-icon"));
    button->setIcon(tintedIcon(kind, button->palette().color(QPalette::ButtonText),
                               button->devicePixelRatioF()));
    button->setIconSize(QSize(IconSize, IconSize));
    button->setMinimumWidth(28);
    button->setFixedHeight(24);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(plainToolTip(toolTip));
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QToolButton::clicked, button, std::move(onClick));
    return button;
}

} // namespace Morvane
