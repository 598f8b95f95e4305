/*
 * Stores a widget's classes as one space-joined dynamic property, then re-polishes the widget and
 * its descendants, because Qt does not re-evaluate style sheet selectors by itself when a property
 * changes.
 */
#include "StyleClasses.h"

#include <QStyle>
#include <QWidget>

namespace Morvane {

namespace {

const char classProperty[] = "class";

void restyle(QWidget *widget) {
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

} // namespace

void setStyleClasses(QWidget *widget, const QStringList &classes) {
    widget->setProperty(classProperty, classes.join(u' '));
    restyle(widget);
    for (QWidget *descendant : widget->findChildren<QWidget *>())
        restyle(descendant);
}

bool hasStyleClass(const QWidget *widget, QStringView name) {
    const QString classes = widget->property(classProperty).toString();
    // Whole tokens are compared, so a search for "bar" does not match a stored "bar-segment".
    for (const QStringView candidate : QStringView(classes).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (candidate == name)
            return true;
    }
    return false;
}

} // namespace Morvane
