#pragma once

#include "support/NameMap.h"

namespace Morvane {

// Name -> canonical spelling, keys compared ignoring case.
using ReservedWordCasing = NameMap<QString>;

// The keywords, the system functions by display name, the runtime helpers, the runtime
// constants and the truth values, each spelled as the language spells it; a later entry
// replaces an earlier one of the same name.
ReservedWordCasing BuildReservedWordCasing();

// The table of the process, built on first use and never changed afterwards.
const ReservedWordCasing &reservedWordCasing();

} // namespace Morvane
