#pragma once

#include "ParameterHintSignature.h"

#include "editor/EditorAnalysis.h"

#include <vector>

namespace Morvane {

// The callee's signatures, the first source that knows the name giving them: a system function
// (every overload, in catalogue order), a runtime helper, or the program's routines of that
// name (ignoring case).
bool TryGetParameterHintSignatures(const EditorAnalysis &analysis, const QString &name,
                                   std::vector<ParameterHintSignature> &signatures);

// The signatures of the call around the caret and the argument the caret is in; false, with
// no signatures and parameter 0, outside a known call.
bool TryComputeParameterHint(const QString &text, int caretOffset, const EditorAnalysis &analysis,
                             std::vector<ParameterHintSignature> &signatures, int &activeParameter);

// Whether typing the text may change the hint: it holds "(", "," or white space.
bool ShouldRefreshParameterHintOnTextInput(const QString &typedText);

} // namespace Morvane
