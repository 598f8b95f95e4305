#pragma once

#include "CompletionItems.h"

#include <optional>

namespace Morvane {

// The fields of the user type before the dot that precedes start (the start of the word being
// typed), by name ignoring case, each described as "Field " and its type, priority 3.25. False
// when no such type is known or it has no fields.
bool TryGetMemberCompletionItems(const EditorAnalysis &analysis, const QString &fileName,
                                 const QString &text, int startOffset, int caretLine,
                                 CompletionItemList &items);

// The member chain before the dot that ends start's line up to start ("p.pos" for
// "p . pos ."), with the white space around its dots removed.
bool TryGetMemberCompletionTargetPath(const QString &text, int startOffset, QString &path);

// The user type that the chain names: its first part a visible symbol of a user type, each
// further part a field of a user type.
bool TryResolveUserDefinedType(const EditorAnalysis &analysis, const QString &fileName,
                               const QString &path, int caretLine, std::optional<TypeSymbol> &type);

// The first of the model's types with that name, ignoring case.
bool TryFindTypeSymbol(const SemanticModel &semanticModel, const QString &name,
                       std::optional<TypeSymbol> &type);

} // namespace Morvane
