/*
 * Draws one icon in a widget, coloured by the widget's own palette or by that of the button around
 * it. The nearest button among the ancestors is kept in m_button and watched through an event
 * filter, which repaints the icon when the button's look changes. Both setters store the kind and
 * its name together, and without a kind nothing is painted.
 */
#include "MaterialIconWidget.h"

#include "StyleClasses.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace Morvane {

MaterialIconWidget::MaterialIconWidget(QWidget *parent)
    : QWidget(parent) {
    // Clicks on the icon must reach the button beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followNearestButton();
}

MaterialIconWidget::MaterialIconWidget(MaterialIconKind kind, QWidget *parent)
    : MaterialIconWidget(parent) {
    setKind(kind);
}

void MaterialIconWidget::setKind(std::optional<MaterialIconKind> kind) {
    m_kind = kind;
    m_kindName = kind ? materialIconKindName(*kind) : QString();
    update();
}

QString MaterialIconWidget::iconKind() const {
    return m_kindName;
}

void MaterialIconWidget::setIconKind(const QString &name) {
    m_kind = materialIconKindFromName(name);
    // Kept as given and not rebuilt from the kind, so iconKind() returns the text that was set.
    m_kindName = name;
    update();
}

QColor MaterialIconWidget::foregroundColor() const {
    // A widget's palette follows its enabled state, so a disabled button yields its disabled text
    // colour here.
    if (m_button && hasStyleClass(this, u"toolbar-icon"))
        return m_button->palette().color(QPalette::ButtonText);
    return palette().color(foregroundRole());
}

QSize MaterialIconWidget::sizeHint() const {
    return QSize(16, 16);
}

bool MaterialIconWidget::event(QEvent *event) {
    // The event arrives after the move, so the search already starts from the new parent.
    if (event->type() == QEvent::ParentChange)
        followNearestButton();
    return QWidget::event(event);
}

bool MaterialIconWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_button) {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
        case QEvent::StyleChange:
            update();
            break;
        default:
            break;
        }
    }
    // The event is only observed: the base returns false, so the button still receives it.
    return QWidget::eventFilter(watched, event);
}

void MaterialIconWidget::paintEvent(QPaintEvent *) {
    if (!m_kind)
        return;
    QPainter painter(this);
    const QRectF area = rect();
    drawMaterialIcon(painter, *m_kind, area.center(), std::min(area.width(), area.height()),
                     foregroundColor());
}

void MaterialIconWidget::followNearestButton() {
    // Dropping the old filter first keeps a former button from triggering repaints after a move.
    if (m_button)
        m_button->removeEventFilter(this);
    m_button = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *button = qobject_cast<QAbstractButton *>(ancestor)) {
            m_button = button;
            button->installEventFilter(this);
            break;
        }
    }
    update();
}

} // namespace Morvane
