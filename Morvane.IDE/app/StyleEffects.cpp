/*
 * Turns a widget's classes, enabled state and window into at most one graphics effect. The event
 * filter picks out events that can change the answer, wantedEffect decides, and updateEffect
 * compares the decision with the effect in place and acts only on a difference. Effects created
 * here carry a marker property, which tells them apart from effects set by other code.
 */
#include "StyleEffects.h"

#include "MaterialIconWidget.h"
#include "StyleClasses.h"

#include <QAbstractButton>
#include <QDynamicPropertyChangeEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace Morvane {

namespace {

enum class StyleEffect { None, Shadow, Dimmed };

const char effectProperty[] = "styleEffect";

bool inLightWindow(const QWidget *widget) {
    // Read from the top-level window. An unset property converts to false, so such a window counts
    // as not light.
    return widget->window()->property("light").toBool();
}

StyleEffect wantedEffect(const QWidget *widget) {
    const bool caption =
        qobject_cast<const QLabel *>(widget) && hasStyleClass(widget, u"bar-button-label");
    const bool icon = qobject_cast<const MaterialIconWidget *>(widget) &&
                      hasStyleClass(widget, u"bar-button-icon");
    if ((caption || icon) && !inLightWindow(widget))
        return StyleEffect::Shadow;
    const bool segment = qobject_cast<const QAbstractButton *>(widget) &&
                         hasStyleClass(widget, u"toolbar-button") &&
                         hasStyleClass(widget, u"bar-segment");
    if (segment && !widget->isEnabled())
        return StyleEffect::Dimmed;
    return StyleEffect::None;
}

QGraphicsEffect *createEffect(StyleEffect effect) {
    switch (effect) {
    case StyleEffect::Shadow: {
        auto *shadow = new QGraphicsDropShadowEffect;
        shadow->setColor(QColor(0, 0, 0, 0x70));
        shadow->setBlurRadius(1);
        shadow->setOffset(0, 1);
        return shadow;
    }
    case StyleEffect::Dimmed: {
        auto *dimming = new QGraphicsOpacityEffect;
        dimming->setOpacity(0.45);
        return dimming;
    }
    case StyleEffect::None:
        break;
    }
    return nullptr;
}

// Gives the widget the effect its classes and state call for now.
void updateEffect(QWidget *widget) {
    QGraphicsEffect *current = widget->graphicsEffect();
    const StyleEffect wanted = wantedEffect(widget);
    if (current) {
        const QVariant ours = current->property(effectProperty);
        // An effect without the marker belongs to other code and stays. A marked one stays when it
        // already matches, which avoids rebuilding it on repeated events.
        if (!ours.isValid() || StyleEffect(ours.toInt()) == wanted)
            return;
    } else if (wanted == StyleEffect::None) {
        return;
    }
    QGraphicsEffect *effect = createEffect(wanted);
    if (effect)
        effect->setProperty(effectProperty, int(wanted));
    // The widget takes ownership of the new effect and deletes the one it replaces. Null only
    // removes, as when a dimmed segment is enabled again.
    widget->setGraphicsEffect(effect);
}

} // namespace

bool StyleEffects::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::EnabledChange:
    case QEvent::ParentChange:
        if (watched->isWidgetType())
            updateEffect(static_cast<QWidget *>(watched));
        break;
    case QEvent::DynamicPropertyChange:
        if (watched->isWidgetType() &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "class")
            updateEffect(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    // The base filter returns false, so the widget still receives the event.
    return QObject::eventFilter(watched, event);
}

} // namespace Morvane
