#pragma once

#include <QString>

namespace Morvane {

// How a Do loop's condition is read: no condition, loop While it holds, loop Until it holds.
enum class eDoLoopConditionKind { None = 0, While = 1, Until = 2 };

QString toString(eDoLoopConditionKind kind);

} // namespace Morvane
