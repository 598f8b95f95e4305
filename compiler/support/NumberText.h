#pragma once

#include <QString>

namespace Morvane {

// The shortest decimal text that reads back to the same double, with "." as separator
// whatever the locale ("3", "0.5", "1e+20").
QString shortestNumberText(double value);

} // namespace Morvane
