// Declarations around expressions: runtime-managed arrays, parameter lists, debugger hooks.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include <cmath>

namespace Morvane {

namespace {

// A dimension that C reads as an integer constant, so the array is no variable-length array
// and may take an initializer.
bool isConstantDimension(const BoundExpression &dimension, const NameSet &enumConstants,
                         const std::function<QString(const DeclaredSymbol &)> &nameOf) {
    switch (dimension.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(dimension).Value;
        if (std::holds_alternative<qint64>(value))
            return true;
        const QString text = CEmitter::State::EmitLiteral(value);
        return std::holds_alternative<double>(value) && !text.contains(u'.') &&
               !text.contains(u'E');
    }
    case eBoundNodeKind::BoundEnumMemberExpression:
        return true;
    case eBoundNodeKind::BoundVariableExpression:
        return enumConstants.contains(
            nameOf(*static_cast<const BoundVariableExpression &>(dimension).Symbol));
    default:
        return false;
    }
}

} // namespace

bool CEmitter::State::isRuntimeManagedVariable(const DeclaredSymbol &symbol) const {
    return symbol.ArrayRank == 1 && ResizableArrays.contains(symbol);
}

QString CEmitter::State::GetResizableArrayLengthVariableName(const DeclaredSymbol &symbol) const {
    return QStringLiteral("__morvane_len_") + symbolName(symbol);
}

QString CEmitter::State::GetArrayParameterLengthName(const QString &cName, int dimension) const {
    return QStringLiteral("__morvane_len_") % cName % u'_' % Decimal(dimension);
}

QString CEmitter::State::EmitSingleParameter(eSemanticType type,
                                             const std::optional<QString> &userDefinedTypeName,
                                             int arrayRank, const QString &cName) {
    if (arrayRank == 0)
        return MapType(type, userDefinedTypeName) + u' ' + cName;
    QString text = MapType(type, userDefinedTypeName) + QStringLiteral("* ") + cName;
    for (int d = 0; d < arrayRank; ++d)
        text += QStringLiteral(", long long ") + GetArrayParameterLengthName(cName, d);
    return text;
}

QString
CEmitter::State::EmitParameterList(const std::vector<DeclaredSymbol> &parameters,
                                   const std::function<QString(const DeclaredSymbol &)> &nameOf) {
    QString text;
    for (const DeclaredSymbol &parameter : parameters) {
        if (&parameter != &parameters.front())
            text += u", ";
        text += EmitSingleParameter(parameter.Type, parameter.UserDefinedTypeName,
                                    parameter.ArrayRank, nameOf(parameter));
    }
    return text;
}

QString
CEmitter::State::EmitParameterList(const std::vector<ExternalRoutineParameterPrototype> &parameters,
                                   const std::function<QString(int)> &nameOf) {
    QStringList texts;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ExternalRoutineParameterPrototype &parameter = parameters[i];
        texts += EmitSingleParameter(parameter.Type, parameter.UserDefinedTypeName,
                                     parameter.ArrayRank, nameOf(int(i)));
    }
    return texts.join(QStringLiteral(", "));
}

// A runtime-managed array is declared where its block or routine starts (see
// emitHoistedResizableArrays), so here it only gets its first storage.
void CEmitter::State::EmitVariableDeclaration(const BoundVariableDeclaration &declaration,
                                              int indent) {
    const DeclaredSymbol &symbol = *declaration.Symbol;
    const auto &dimensions = *declaration.Dimensions;
    if (isRuntimeManagedVariable(symbol)) {
        EmitResizableArrayInitialization(declaration, indent,
                                         dimensions.empty() ? QStringLiteral("0")
                                                            : EmitExpression(*dimensions.front()));
        return;
    }
    const QString declarator = EmitVariableDeclarator(symbol, declaration.Dimensions);
    if (dimensions.empty() && symbol.ArrayRank == 0) {
        writeLine(indent, declarator + QStringLiteral(" = ") +
                              GetDefaultValueExpression(symbol.Type, symbol.UserDefinedTypeName) +
                              u';');
        return;
    }
    // Local arrays start zeroed, like the file-scope ones.
    const auto nameOf = [this](const DeclaredSymbol &s) { return symbolName(s); };
    const bool constantSize =
        std::all_of(dimensions.cbegin(), dimensions.cend(), [&](const auto &d) {
            return isConstantDimension(*d, EnumConstantNames, nameOf);
        });
    if (constantSize) {
        writeLine(indent, declarator + QStringLiteral(" = {0};"));
        return;
    }
    const QString name = symbolName(symbol);
    writeLine(indent, declarator + u';');
    writeLine(indent, QStringLiteral("__builtin_memset(") + name + QStringLiteral(", 0, sizeof(") +
                          name + QStringLiteral("));"));
}

void CEmitter::State::emitHoistedResizableArrays(const BoundVariableDeclarations &declarations,
                                                 int indent) {
    for (const auto &declaration : declarations) {
        const DeclaredSymbol &symbol = *declaration->Symbol;
        if (!isRuntimeManagedVariable(symbol))
            continue;
        writeLine(indent, EmitVariableDeclarator(symbol, declaration->Dimensions) +
                              QStringLiteral(" = NULL;"));
        writeLine(indent, QStringLiteral("long long ") +
                              GetResizableArrayLengthVariableName(symbol) +
                              QStringLiteral(" = 0;"));
    }
}

void CEmitter::State::EmitTopLevelResizableArrayInitialization(
    const BoundVariableDeclaration &declaration, int indent) {
    if (!isRuntimeManagedVariable(*declaration.Symbol))
        return;
    const auto &dimensions = *declaration.Dimensions;
    EmitResizableArrayInitialization(declaration, indent,
                                     dimensions.empty() ? QStringLiteral("0")
                                                        : EmitExpression(*dimensions.front()));
}

void CEmitter::State::EmitResizableArrayInitialization(const BoundVariableDeclaration &declaration,
                                                       int indent, const QString &length) {
    const DeclaredSymbol &symbol = *declaration.Symbol;
    writeLine(indent,
              QStringLiteral("MorvaneRuntime_ResizeArray((void**)&") + symbolName(symbol) +
                  QStringLiteral(", sizeof(") + MapType(symbol.Type, symbol.UserDefinedTypeName) +
                  QStringLiteral("), &") + GetResizableArrayLengthVariableName(symbol) +
                  QStringLiteral(", ") + length + QStringLiteral(", ") + EmitLiteral(symbol.Name) +
                  QStringLiteral(", ") + fileNameLiteral(symbol.FileName) + QStringLiteral(", ") +
                  Decimal(symbol.LineNumber) + QStringLiteral(", ") + Decimal(symbol.ColumnNumber) +
                  QStringLiteral(");"));
}

void CEmitter::State::EmitResizableArrayCleanup(const BoundVariableDeclarations &declarations,
                                                int indent) {
    for (const auto &declaration : declarations) {
        const DeclaredSymbol &symbol = *declaration->Symbol;
        if (!isRuntimeManagedVariable(symbol))
            continue;
        writeLine(indent, QStringLiteral("MorvaneRuntime_FreeArray((void**)&") +
                              symbolName(symbol) + QStringLiteral(", &") +
                              GetResizableArrayLengthVariableName(symbol) + QStringLiteral(");"));
    }
}

void CEmitter::State::EmitDebugStatementHook(const BoundStatement &statement, int indent) {
    const BoundSourceLocation &location = statement.Location;
    if (location == BoundSourceLocation::Empty() || location.LineNumber <= 0)
        return;
    // One hook per statement: written straight into the pending text.
    if (indent > MaxSharedIndent) {
        WriteIndent(indent);
        indent = 0;
    }
    m_pending += indentation(indent) % QStringLiteral("MorvaneRuntime_DebugStatement(") %
                 fileNameLiteral(location.FileName) % QStringLiteral(", ") %
                 Decimal(location.LineNumber) % QStringLiteral(", ") %
                 Decimal(location.ColumnNumber) % QStringLiteral(");\n");
}

} // namespace Morvane
