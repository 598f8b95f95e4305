/*
 * Tells functions from subs and converts the kind to text.
 */
#pragma once

#include <QString>

namespace Morvane {

enum class eRoutineKind {
    Function,
    Sub,
};

QString toString(eRoutineKind kind);

} // namespace Morvane
