#pragma once

#include <QString>

class QWidget;

namespace Morvane {

// The control of a fenced block's code. Morvane code (tag "morvane" or "mv" in any case, or
// none) gets a read-only coloured editor between 48 and 260 pixels tall; other code is plain
// fixed-width text that is not wrapped.
QWidget *CreateCodeBlockControl(const QString &code, const QString &language);

} // namespace Morvane
