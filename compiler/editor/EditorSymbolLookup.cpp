/*
 * Resolves names against the semantic model's lists by linear scan; a chain such as p.pos.x is
 * followed by giving each field's type to findUserType, which yields the type for the next
 * findFieldSymbol.
 */
#include "EditorSymbolLookup.h"

#include "support/NameComparison.h"

#include <algorithm>

namespace Morvane {

const TypeSymbol *findTypeSymbol(const SemanticModel &model, QStringView name) {
    if (!model.Types)
        return nullptr;
    const auto &types = *model.Types;
    const auto type = std::find_if(types.begin(), types.end(),
                                   [&](const TypeSymbol &t) { return namesEqual(t.Name, name); });
    // The pointer leads into the model's own vector, so it holds only while that list lives
    // unchanged.
    return type == types.end() ? nullptr : &*type;
}

const FieldSymbol *findFieldSymbol(const TypeSymbol &type, QStringView name) {
    if (!type.Fields)
        return nullptr;
    const auto &fields = *type.Fields;
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const FieldSymbol &f) { return namesEqual(f.Name, name); });
    return field == fields.end() ? nullptr : &*field;
}

const TypeSymbol *findUserType(const SemanticModel &model, eSemanticType type,
                               const std::optional<QString> &userDefinedTypeName) {
    // A blank name counts as none; the trim serves this test alone, and the look-up gets the name
    // as written.
    if (type != eSemanticType::UserDefined || !userDefinedTypeName ||
        userDefinedTypeName->trimmed().isEmpty())
        return nullptr;
    return findTypeSymbol(model, *userDefinedTypeName);
}

} // namespace Morvane
