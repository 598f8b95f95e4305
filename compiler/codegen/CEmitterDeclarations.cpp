// Declarations around expressions: runtime-managed arrays, parameter lists, debugger hooks.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"
#include "StatementRuntimeCalls.h"

#include <cmath>
#include <functional>

namespace Morvane {

namespace {

// A dimension that C reads as an integer constant, so the array is no variable-length array
// and may take an initializer.
bool isConstantDimension(const BoundExpression &dimension, const NameSet &enumConstants,
                         const std::function<QString(const DeclaredSymbol &)> &nameOf) {
    // Kinds that are not listed count as non-constant, even a sum of two literals. The caller then
    // clears the array with memset instead of an initializer, which works for a fixed size as
    // well.
    switch (dimension.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(dimension).Value;
        if (std::holds_alternative<qint64>(value))
            return true;
        // A double literal is judged by the text it gets in C: 10.0 comes out as digits alone and
        // counts as constant, while 2.5 keeps its point and does not.
        const QString text = CEmitter::State::EmitLiteral(value);
        return std::holds_alternative<double>(value) && !text.contains(u'.') &&
               !text.contains(u'E');
    }
    case eBoundNodeKind::BoundEnumMemberExpression:
        return true;
    case eBoundNodeKind::BoundVariableExpression:
        // The set holds C names, not symbols, so the symbol goes through nameOf before the lookup.
        return enumConstants.contains(
            nameOf(*static_cast<const BoundVariableExpression &>(dimension).Symbol));
    default:
        return false;
    }
}

} // namespace

// The answer depends on m_arraysSizedAtDim, which emitHoistedResizableArrays fills. Hoisting
// therefore has to run before the declaration, initialization or cleanup of the same symbol is
// written, or the array would be taken for a plain C array.
bool CEmitter::State::isRuntimeManagedVariable(const DeclaredSymbol &symbol) const {
    return symbol.ArrayRank == 1 &&
           (ResizableArrays.contains(symbol) || m_arraysSizedAtDim.contains(symbol));
}

// Rank 1 belongs to isRuntimeManagedVariable and higher ranks to this test, so no symbol can
// satisfy both.
bool CEmitter::State::isFlatArrayVariable(const DeclaredSymbol &symbol) const {
    return symbol.ArrayRank > 1 && m_arraysSizedAtDim.contains(symbol);
}

// The same prefix is spelled out by hand in the hoisting, resizing, allocation and cleanup text
// below. A change here must be made there too, or the C code will name two different variables.
QString CEmitter::State::GetResizableArrayLengthVariableName(const DeclaredSymbol &symbol) const {
    return QStringLiteral("__morvane_len_") + symbolName(symbol);
}

// The dimension suffix separates a parameter's lengths: dimension 1 of grid gives
// __morvane_len_grid_1, while a managed variable's single length has no suffix.
QString CEmitter::State::GetArrayParameterLengthName(const QString &cName, int dimension) const {
    return QStringLiteral("__morvane_len_") % cName % u'_' % Decimal(dimension);
}

// An array becomes a pointer followed by one long long per dimension, counted from 0. With T as
// the C type, a rank 2 parameter grid is written "T* grid, long long __morvane_len_grid_0, long
// long __morvane_len_grid_1", and calls must pass their arguments in that order.
void CEmitter::State::EmitSingleParameter(QString &out, eSemanticType type,
                                          const std::optional<QString> &userDefinedTypeName,
                                          int arrayRank, const QString &cName) {
    out += cTypeOf(type, userDefinedTypeName);
    if (arrayRank == 0) {
        out += u' ' % cName;
        return;
    }
    out += QStringLiteral("* ") % cName;
    for (int d = 0; d < arrayRank; ++d)
        out += QStringLiteral(", long long ") % GetArrayParameterLengthName(cName, d);
}

void CEmitter::State::EmitParameterList(QString &out,
                                        const std::vector<DeclaredSymbol> &parameters) {
    for (const DeclaredSymbol &parameter : parameters) {
        // Comparing addresses finds the first element without a counter. It relies on the loop
        // variable being a reference, since a copy would have another address.
        if (&parameter != &parameters.front())
            out += u", ";
        EmitSingleParameter(out, parameter.Type, parameter.UserDefinedTypeName, parameter.ArrayRank,
                            symbolName(parameter));
    }
}

void CEmitter::State::EmitParameterList(
    QString &out, const std::vector<ExternalRoutineParameterPrototype> &parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ExternalRoutineParameterPrototype &parameter = parameters[i];
        if (i > 0)
            out += u", ";
        // Prototypes are given made-up names by position, so an array in second place becomes arg1
        // with the length __morvane_len_arg1_0.
        EmitSingleParameter(out, parameter.Type, parameter.UserDefinedTypeName, parameter.ArrayRank,
                            QStringLiteral("arg") + decimalText(qint64(i)));
    }
}

// A runtime-managed array is declared where its block or routine starts (see
// emitHoistedResizableArrays), so here it only gets its first storage.
void CEmitter::State::EmitVariableDeclaration(const BoundVariableDeclaration &declaration,
                                              int indent) {
    const DeclaredSymbol &symbol = *declaration.Symbol;
    const auto &dimensions = *declaration.Dimensions;
    if (isRuntimeManagedVariable(symbol)) {
        EmitResizableArrayInitialization(declaration, indent);
        return;
    }
    beginLine(indent);
    // The declarator stays open in m_pending, and one of the three endings below completes the
    // line: a default value, a brace initializer, or a bare semicolon followed by a memset.
    EmitVariableDeclarator(m_pending, symbol, declaration.Dimensions);
    // C leaves a local scalar with an indeterminate value, so the language's default has to be
    // written out.
    if (dimensions.empty() && symbol.ArrayRank == 0) {
        m_pending += QStringLiteral(" = ") %
                     GetDefaultValueExpression(symbol.Type, symbol.UserDefinedTypeName);
        endLine(u";");
        return;
    }
    // Local arrays start zeroed, like the file-scope ones.
    const auto nameOf = [this](const DeclaredSymbol &s) { return symbolName(s); };
    // With no dimensions at all, all_of gives true, so such an array takes the brace initializer
    // path.
    const bool constantSize =
        std::all_of(dimensions.cbegin(), dimensions.cend(), [&](const auto &d) {
            return isConstantDimension(*d, EnumConstantNames, nameOf);
        });
    if (constantSize) {
        endLine(u" = {0};");
        return;
    }
    endLine(u";");
    const QString name = symbolName(symbol);
    // C does not let a variable-length array take this initializer, so it is cleared by a separate
    // statement. The sizeof covers the whole storage because the name is an array here; for a
    // pointer it would give the pointer's size.
    writeLine(indent, QStringLiteral("__builtin_memset(") + name + QStringLiteral(", 0, sizeof(") +
                          name + QStringLiteral("));"));
}

void CEmitter::State::emitHoistedResizableArrays(const BoundVariableDeclarations &declarations,
                                                 int indent) {
    for (const auto &declaration : declarations) {
        const DeclaredSymbol &symbol = *declaration->Symbol;
        // The symbol must be entered in the set before the test below reads it, or a rank 1 array
        // sized at its Dim would be skipped. A higher rank is entered too, but then fails that
        // test and gets no hoisted declaration here.
        if (isSizedWhenDimRuns(*declaration, false))
            m_arraysSizedAtDim.insert(symbol);
        if (!isRuntimeManagedVariable(symbol))
            continue;
        beginLine(indent);
        EmitVariableDeclarator(m_pending, symbol, declaration->Dimensions);
        // Pointer and length get defined values at once, because the cleanup call is written for
        // this variable whether or not its Dim was reached.
        endLine(u" = NULL;");
        writeLine(indent, QStringLiteral("long long __morvane_len_") % symbolName(symbol) %
                              QStringLiteral(" = 0;"));
    }
}

// Only arrays whose storage comes from the runtime produce a statement here. Scalars and plain C
// arrays leave the output untouched.
void CEmitter::State::EmitTopLevelResizableArrayInitialization(
    const BoundVariableDeclaration &declaration, int indent) {
    const DeclaredSymbol &symbol = *declaration.Symbol;
    if (isRuntimeManagedVariable(symbol)) {
        EmitResizableArrayInitialization(declaration, indent);
        return;
    }
    if (!isFlatArrayVariable(symbol))
        return;
    const QString name = symbolName(symbol);
    beginLine(indent);
    // The sizes travel as a compound literal followed by the rank: a 3 by 4 array passes "(long
    // long[]){ 3, 4 }, 2". The length name is passed as it stands, without the ampersand that the
    // resize call puts before it.
    m_pending += QStringLiteral("MorvaneRuntime_AllocateArray((void**)&") % name %
                 QStringLiteral(", sizeof(") % cTypeOf(symbol.Type, symbol.UserDefinedTypeName) %
                 QStringLiteral("), __morvane_len_") % name % QStringLiteral(", (long long[]){ ");
    for (const auto &size : *declaration.Dimensions) {
        if (&size != &declaration.Dimensions->front())
            m_pending += u", ";
        EmitCoercedExpression(m_pending, *size, eSemanticType::Integer);
    }
    m_pending += QStringLiteral(" }, ") % Decimal(symbol.ArrayRank) % QStringLiteral(", ");
    // The runtime is given the name from the source program and the place of the declaration, not
    // the C name.
    EmitLiteral(m_pending, symbol.Name);
    m_pending += QStringLiteral(", ") % fileNameLiteral(symbol.FileName) % QStringLiteral(", ") %
                 Decimal(symbol.LineNumber) % QStringLiteral(", ") % Decimal(symbol.ColumnNumber);
    endLine(u");");
}

// The first length is the declared one, or none.
void CEmitter::State::EmitResizableArrayInitialization(const BoundVariableDeclaration &declaration,
                                                       int indent) {
    const DeclaredSymbol &symbol = *declaration.Symbol;
    const QString name = symbolName(symbol);
    beginLine(indent);
    // The addresses of both the pointer and its length are passed, so that one call can change the
    // two together.
    m_pending += QStringLiteral("MorvaneRuntime_ResizeArray((void**)&") % name %
                 QStringLiteral(", sizeof(") % cTypeOf(symbol.Type, symbol.UserDefinedTypeName) %
                 QStringLiteral("), &__morvane_len_") % name % QStringLiteral(", ");
    // A managed variable has rank 1, so the first dimension is the only one that matters; a
    // declaration without a size starts at length 0.
    if (declaration.Dimensions->empty())
        m_pending += u'0';
    else
        EmitCoercedExpression(m_pending, *declaration.Dimensions->front(), eSemanticType::Integer);
    m_pending += u", ";
    EmitLiteral(m_pending, symbol.Name);
    m_pending += QStringLiteral(", ") % fileNameLiteral(symbol.FileName) % QStringLiteral(", ") %
                 Decimal(symbol.LineNumber) % QStringLiteral(", ") % Decimal(symbol.ColumnNumber);
    endLine(u");");
}

// The filter is the one used for hoisting, so the variables declared there are the ones freed
// here. The set must not change between the two calls.
void CEmitter::State::EmitResizableArrayCleanup(const BoundVariableDeclarations &declarations,
                                                int indent) {
    for (const auto &declaration : declarations) {
        const DeclaredSymbol &symbol = *declaration->Symbol;
        if (!isRuntimeManagedVariable(symbol))
            continue;
        const QString name = symbolName(symbol);
        writeLine(indent, QStringLiteral("MorvaneRuntime_FreeArray((void**)&") % name %
                              QStringLiteral(", &__morvane_len_") % name % QStringLiteral(");"));
    }
}

void CEmitter::State::EmitDebugStatementHook(const BoundStatement &statement, int indent) {
    const BoundSourceLocation &location = statement.Location;
    // A statement without a real source position gets no hook, since there would be no line to
    // report.
    if (location == BoundSourceLocation::Empty() || location.LineNumber <= 0)
        return;
    // One hook per statement: written straight into the pending text.
    if (indent > MaxSharedIndent) {
        // An indent too deep for the shared text is written directly, then set to 0 so that the
        // concatenation below does not add it again.
        WriteIndent(indent);
        indent = 0;
    }
    // Where no debugger runs, only a statement that may fail in the runtime without a location of
    // its own keeps its location; the header makes the other hook nothing there.
    const QStringView hook =
        mayCallRuntimeWithoutLocation(statement, CurrentReturnType, m_externalCalls)
            ? QStringView(u"MorvaneRuntime_DebugStatement(")
            : QStringView(u"MorvaneRuntime_DebugStatementWithoutRuntimeCalls(");
    // This text bypasses beginLine and endLine, so it has to bring its own indentation and its own
    // newline.
    m_pending += indentation(indent) % hook % fileNameLiteral(location.FileName) %
                 QStringLiteral(", ") % Decimal(location.LineNumber) % QStringLiteral(", ") %
                 Decimal(location.ColumnNumber) % QStringLiteral(");\n");
}

} // namespace Morvane
