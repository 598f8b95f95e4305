#pragma once

#include "LineColorizationState.h"

#include "semantics/eRoutineKind.h"
#include "support/NameMap.h"

#include <QStringView>

namespace Morvane {

// Routine names of the latest analysis and their kinds, ignoring case.
using RoutineKindMap = NameMap<eRoutineKind>;

// Colours one line (its text without the line break, starting at lineOffset in the
// document). inBlock: the line above left a Rem block open. Names in kinds colour as the
// user's routines, names in locals as parameters and locals.
LineColorizationState CreateLineColorizationState(const QString &text, int lineOffset, bool inBlock,
                                                  const RoutineKindMap &kinds,
                                                  const NameSet &locals);

// The index of the first apostrophe outside a string literal, or -1.
int FindCommentStart(QStringView text);

// True, with the index of its opening quote, when the text ends inside a string literal.
bool TryFindUnterminatedStringStart(QStringView text, int &start);

} // namespace Morvane
