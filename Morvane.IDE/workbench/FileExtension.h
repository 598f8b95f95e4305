#pragma once

#include <QString>

namespace Morvane {

// The extension of the path's file name with its dot (".mv"), from the last dot on; empty
// when the name has no dot or ends in one.
QString fileExtension(const QString &path);

} // namespace Morvane
