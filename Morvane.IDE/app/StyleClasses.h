#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Morvane {

// Style classes are the widget's "class" property, a space-separated list that the style
// sheet matches with [class~="name"].

// Replaces the widget's classes and restyles it and its descendants, whose rules may
// depend on them.
void setStyleClasses(QWidget *widget, const QStringList &classes);

bool hasStyleClass(const QWidget *widget, QStringView name);

} // namespace Morvane
