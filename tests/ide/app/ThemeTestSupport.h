#pragma once

#include "AppTestSupport.h"

#include "app/App.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

class QWidget;

namespace Morvane::Testing {

// A test with its own data folder and secret store, starting from the default preferences
// in the Classic flavour.
class ThemeTest : public ::testing::Test {
protected:
    ThemeTest();

    App &app() const { return *App::current(); }
    QColor brush(const QString &key) const;

    TemporaryDataHome dataHome;
    FakeSecretStore &secrets = freshSecretStore();
};

// The colour the widget shows at the point, drawn as it would be on screen now.
QColor pixelAt(QWidget &widget, QPoint point);

// Whether two colours differ by at most the tolerance in every channel.
bool nearlyEqual(const QColor &actual, const QColor &expected, int tolerance = 2);

inline QColor color(const char *text) {
    return QColor::fromString(QLatin1String(text));
}

} // namespace Morvane::Testing
