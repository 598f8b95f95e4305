#pragma once

#include <QObject>

namespace Morvane {

// The style rules a style sheet cannot express, kept as graphics effects: the drop shadow
// under toolbar button captions and icons (none in a window in the light state), and the
// dimming of a disabled toolbar segment. Installed on the application, it follows every
// widget's classes and enabled state. Effects that others set are left alone.
class StyleEffects : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Morvane
