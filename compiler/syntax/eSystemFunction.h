#pragma once

#include <QString>

namespace Morvane {

// The built-in functions in catalogue order (Cls 0 ... Trim 210).
enum class eSystemFunction {
#define MORVANE_SYSTEM_FUNCTION(member, writtenName) member,
#include "SystemFunctionList.def"
#undef MORVANE_SYSTEM_FUNCTION
};

constexpr int SystemFunctionCount = 211;

// The member name: the written name without its type suffix.
QString toString(eSystemFunction function);

// The name as written in source, suffix included ("Left$", "Rnd!").
QString writtenName(eSystemFunction function);

} // namespace Morvane
