/*
 * Defines the record types that exist without being declared in a program, and serves them as one
 * table keyed by name. Two small builders make scalar and array fields, a third wraps a field list
 * into a type, and CreateBuiltInTypes composes them into a map with its layers, tilesets, objects
 * and properties. The table is filled on first use; GetField searches it, and BuildSemanticModel
 * appends its entries to the model.
 */
#include "SemanticAnalyzerState.h"

namespace Morvane {

namespace {

// Built-in fields have no source position, hence the empty file name and zeros. Dimensions is null
// here, whereas a user type's scalar field carries an empty list, so test the rank before reading
// the list.
FieldSymbol scalarField(const char16_t *name, eSemanticType type) {
    return FieldSymbol{
        QString::fromUtf16(name), type, QString(), 0, 0, std::nullopt, 0, nullptr, false};
}

// A runtime-managed array of Integer, or of the named built-in type.
FieldSymbol arrayField(const char16_t *name, const char16_t *elementTypeName = nullptr) {
    const eSemanticType type =
        elementTypeName ? eSemanticType::UserDefined : eSemanticType::Integer;
    // Stays empty for Integer elements, because only a user-defined element type carries a name.
    std::optional<QString> userDefinedTypeName;
    if (elementTypeName)
        userDefinedTypeName = QString::fromUtf16(elementTypeName);
    // Rank 1, the single dimension 0 and the final true describe an array without a fixed size,
    // the same shape that fieldSymbol gives a field declared as an array with no dimensions.
    return FieldSymbol{QString::fromUtf16(name),
                       type,
                       QString(),
                       0,
                       0,
                       std::move(userDefinedTypeName),
                       1,
                       std::make_shared<const std::vector<qint64>>(std::vector<qint64>{0}),
                       true};
}

// The final true marks the type as built in; ValidateTypeDeclaration passes false in that place
// for a program's own types.
TypeSymbol builtInType(const char16_t *name, std::vector<FieldSymbol> fields) {
    return TypeSymbol{QString::fromUtf16(name),
                      std::make_shared<const std::vector<FieldSymbol>>(std::move(fields)),
                      QString(),
                      0,
                      0,
                      true};
}

} // namespace

// The map data that LoadTiledMap returns.
std::vector<TypeSymbol> SemanticAnalyzer::State::CreateBuiltInTypes() {
    // Short names for the field lists below. Types refer to each other by name only, so their
    // order here does not matter for lookup.
    constexpr auto String = eSemanticType::String;
    constexpr auto Integer = eSemanticType::Integer;
    constexpr auto Boolean = eSemanticType::Boolean;
    return {
        builtInType(u"TiledProperty", {scalarField(u"Name", String), scalarField(u"Type", String),
                                       scalarField(u"Value", String)}),
        builtInType(u"TiledObject",
                    {scalarField(u"Id", Integer), scalarField(u"Visible", Boolean),
                     scalarField(u"Name", String), scalarField(u"Type", String),
                     scalarField(u"X", Integer), scalarField(u"Y", Integer),
                     scalarField(u"Width", Integer), scalarField(u"Height", Integer),
                     arrayField(u"Properties", u"TiledProperty"),
                     scalarField(u"PropertyCount", Integer)}),
        builtInType(u"TiledLayer",
                    {scalarField(u"Name", String), scalarField(u"Type", String),
                     scalarField(u"Width", Integer), scalarField(u"Height", Integer),
                     arrayField(u"Tiles"), scalarField(u"TileCount", Integer),
                     arrayField(u"Objects", u"TiledObject"), scalarField(u"ObjectCount", Integer),
                     arrayField(u"Properties", u"TiledProperty"),
                     scalarField(u"PropertyCount", Integer)}),
        builtInType(u"TiledTileset",
                    {scalarField(u"Name", String), scalarField(u"Type", String),
                     scalarField(u"FirstGid", Integer), scalarField(u"TileCount", Integer),
                     scalarField(u"TileWidth", Integer), scalarField(u"TileHeight", Integer),
                     arrayField(u"Properties", u"TiledProperty"),
                     scalarField(u"PropertyCount", Integer)}),
        builtInType(u"TiledMap",
                    {scalarField(u"Width", Integer), scalarField(u"Height", Integer),
                     scalarField(u"TileWidth", Integer), scalarField(u"TileHeight", Integer),
                     scalarField(u"Type", String), scalarField(u"Orientation", String),
                     scalarField(u"Infinite", Boolean), arrayField(u"Layers", u"TiledLayer"),
                     scalarField(u"LayerCount", Integer), arrayField(u"Tilesets", u"TiledTileset"),
                     scalarField(u"TilesetCount", Integer),
                     arrayField(u"Properties", u"TiledProperty"),
                     scalarField(u"PropertyCount", Integer)}),
    };
}

const NameMap<TypeSymbol> &SemanticAnalyzer::State::BuiltInTypeTable() {
    // A function-local static is initialised once, even when several threads make the first call.
    static const NameMap<TypeSymbol> types = [] {
        NameMap<TypeSymbol> table;
        for (TypeSymbol &type : CreateBuiltInTypes()) {
            // The name is copied first, because moving the type into the table in the same call
            // could empty the string used as its key.
            const QString name = type.Name;
            table.insert(name, std::move(type));
        }
        return table;
    }();
    return types;
}

} // namespace Morvane
