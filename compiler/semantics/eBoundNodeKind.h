#pragma once

#include <QString>

namespace Morvane {

// The exact record kind of a bound node; switch on it to dispatch.
enum class eBoundNodeKind {
#define MORVANE_BOUND_KIND(name) name,
#include "BoundNodeKindList.def"
#undef MORVANE_BOUND_KIND
};

// The record name ("BoundIfStatement").
QString toString(eBoundNodeKind kind);

} // namespace Morvane
