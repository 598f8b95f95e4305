#pragma once

#include <QString>

namespace Morvane {

// Where a Do loop tests its condition: nowhere, on the Do line or on the Loop line.
enum class eDoLoopConditionPlacement { None = 0, Top = 1, Bottom = 2 };

QString toString(eDoLoopConditionPlacement placement);

} // namespace Morvane
