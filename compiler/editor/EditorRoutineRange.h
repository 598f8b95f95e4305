#pragma once

#include "semantics/SemanticModel.h"
#include "syntax/SyntaxTree.h"

namespace Morvane {

// The last source line a statement covers, its nested blocks included. A block's closing line
// (End If, Next, End Function) is no statement of its own, so it lies outside.
int GetStatementLastLine(const StatementSyntax &statement);

// The greatest last line of the block's statements; 0 for a null or empty block.
int GetBlockLastLine(const BlockSyntax *block);

// The routine whose range, from its declaration line to the last line of its body, holds the
// line of the file; null when the line lies outside every routine. The file is a path or
// "<editor>", compared as the file system does.
const RoutineSymbol *FindEnclosingRoutine(const SemanticModel &model, const QString &fileName,
                                          int line);

} // namespace Morvane
