// The shape of the translation unit: sections, declarations, routines and the entry point.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include <QScopedValueRollback>

#include <algorithm>

#include "semantics/RuntimeConstants.h"
#include "support/Errors.h"
#include "support/NameComparison.h"
#include "support/RecordText.h"

#include <cmath>
#include <limits>

namespace Morvane {

namespace {

// The string a stream writes to, when it writes each text unchanged onto its end.
QString *appendedString(QTextStream &writer) {
    // A field width makes the stream pad each text it writes, which a direct append to the string
    // would miss, so such a stream gets no direct access. A stream over a device has no string and
    // also yields null. In both cases the caller has to go through the stream itself.
    return writer.fieldWidth() == 0 ? writer.string() : nullptr;
}

bool isBlank(const std::optional<QString> &text) {
    return !text || text->trimmed().isEmpty();
}

// Elements that hold no pointer the collector must follow.
bool isPointerFree(eSemanticType type) {
    // Used to decide whether a fixed global array may be hidden from the collector. A type not
    // listed here counts as holding pointers, which costs only a needless scan. Listing a type
    // that does hold pointers would let the collector free memory still in use.
    switch (type) {
    case eSemanticType::Boolean:
    case eSemanticType::Integer:
    case eSemanticType::Enum:
    case eSemanticType::Float:
    case eSemanticType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// The arguments are checked before State is built, because its constructor dereferences the
// program at once. State lives only for this call. If EmitProgram throws, the State destructor
// still hands over the lines completed so far.
void CEmitter::Emit(QTextStream *writer, std::shared_ptr<const BoundProgram> program,
                    const QString &sourceFile, bool useStandardMain) {
    if (!writer)
        throw ArgumentError(QStringLiteral("writer"), QStringLiteral("Value cannot be null."));
    if (!program)
        throw ArgumentError(QStringLiteral("program"), QStringLiteral("Value cannot be null."));
    if (sourceFile.trimmed().isEmpty()) {
        throw ArgumentError(QStringLiteral("sourceFile"),
                            QStringLiteral("The value cannot be an empty string or composed "
                                           "entirely of whitespace."));
    }
    State state(*writer, std::move(program), sourceFile, useStandardMain);
    state.EmitProgram();
}

QString CEmitter::ExternalRoutineParameterPrototype::toString() const {
    return RecordText(QStringLiteral("ExternalRoutineParameterPrototype"))
        .field(u"Type", Type)
        .field(u"UserDefinedTypeName", UserDefinedTypeName)
        .field(u"ArrayRank", ArrayRank)
        .toString();
}

QString CEmitter::ExternalRoutinePrototype::toString() const {
    return RecordText(QStringLiteral("ExternalRoutinePrototype"))
        .field(u"Name", Name)
        .field(u"ReturnType", ReturnType)
        .field(u"ReturnUserDefinedTypeName", ReturnUserDefinedTypeName)
        .field(u"Parameters", Parameters)
        .toString();
}

// The initialisers depend on each other: the model is read through m_program, m_externalCalls and
// m_names read m_scan, and m_flushSize compares the address m_pending was bound to. C++
// initialises members in the order the class declares them, so that order has to respect these
// dependencies. m_pending refers either to the stream's own string or to m_buffer. In the first
// case the flush limit is the largest possible size, so it is never reached.
CEmitter::State::State(QTextStream &writer, std::shared_ptr<const BoundProgram> program,
                       QString sourcePath, bool useStandardMain)
    : m_writer(writer)
    , m_program(std::move(program))
    , m_model(*m_program->SemanticModel)
    , m_sourcePath(std::move(sourcePath))
    , m_useStandardMain(useStandardMain)
    , m_scan(*m_program)
    , m_externalCalls(m_scan.ExternalCalls.begin(), m_scan.ExternalCalls.end())
    , m_names(*m_program, m_scan)
    , m_pending(appendedString(writer) ? *appendedString(writer) : m_buffer)
    , m_flushSize(&m_pending == &m_buffer ? PendingLimit : std::numeric_limits<qsizetype>::max())
    , ResizableArrays(m_scan.ResizableArrays)
    , ResizableArrayFields(m_scan.ResizableArrayFields)
    , TypesWithResizableArrayFields(CollectTypesWithResizableArrayFields()) {
    for (const TypeSymbol &type : *m_model.Types)
        m_typeSpellings.insert(type.Name, type.Name);
    if (&m_pending == &m_buffer) {
        // A flush is tested only when a line ends, so the buffer can run past PendingLimit by the
        // length of that last line. The extra 1024 characters let an ordinary line do so without a
        // reallocation.
        m_buffer.reserve(PendingLimit + 1024);
    } else {
        // Room for the whole unit from the start: growing a long string step by step
        // copies it each time.
        m_pending.reserve(m_pending.size() + UnitPreambleSize +
                          qsizetype(m_scan.StatementCount) * TextPerStatement);
    }
}

CEmitter::State::~State() {
    // m_openLine is still set only when an exception left a line between beginLine and endLine.
    // The text is cut back to where that line began, so the output ends with a whole line. For
    // example, if a line began at offset 500 and failed at 530, the last 30 characters are
    // dropped.
    if (m_openLine >= 0)
        m_pending.truncate(m_openLine);
    flushPending();
}

void CEmitter::State::flushPending() {
    // When m_pending is the stream's own string, the text is already at its destination, and
    // writing it again would duplicate it.
    if (&m_pending != &m_buffer)
        return;
    m_writer << m_buffer;
    // Resizing to zero keeps the reserved capacity for the next batch, where clear() would give
    // the memory back.
    m_buffer.resize(0);
}

void CEmitter::State::writeEmptyLine() {
    m_pending += u'\n';
}

// Starts a line that the caller builds piece by piece in m_pending and must finish with endLine.
// Lines do not nest: a second beginLine before endLine would overwrite the saved start, and the
// destructor could no longer remove the whole unfinished text.
void CEmitter::State::beginLine(int indent) {
    m_openLine = m_pending.size();
    if (indent <= MaxSharedIndent)
        m_pending += indentation(indent);
    else
        WriteIndent(indent);
}

// The open mark is cleared before the flush test, because a flush empties m_buffer and would leave
// the saved offset pointing past its end. Flushing only here also means that the stream receives
// complete lines.
void CEmitter::State::endLine(QStringView tail) {
    m_pending += tail % u'\n';
    m_openLine = -1;
    if (m_pending.size() > m_flushSize)
        flushPending();
}

// Returns a view into one static run of spaces, so no string is built for common depths. An indent
// of 3 gives 12 spaces, and a negative one gives an empty view. Depths above MaxSharedIndent are
// cut to it here, which is why beginLine sends those to WriteIndent.
QStringView CEmitter::State::indentation(int indent) {
    static const QString spaces(4 * MaxSharedIndent, u' ');
    return QStringView(spaces).left(4 * std::clamp(indent, 0, MaxSharedIndent));
}

// Writes deep indents in chunks of at most 64 spaces. A depth of 20, if MaxIndent allows it, needs
// 80 spaces and is written as 64 and then 16. Depths above MaxIndent are written as MaxIndent,
// which bounds the line length for deeply nested source.
void CEmitter::State::WriteIndent(int indent) {
    static const QString spaces(64, u' ');
    for (int remaining = 4 * std::min(indent, MaxIndent); remaining > 0;
         remaining -= int(spaces.size()))
        m_pending += QStringView(spaces).left(std::min<qsizetype>(remaining, spaces.size()));
}

QString CEmitter::State::sanitizedName(const QString &name) const {
    return m_names.sanitizedName(name);
}

QString CEmitter::State::symbolName(const DeclaredSymbol &symbol) const {
    // When no symbol had to be renamed, the sanitized source name is already the final one and the
    // lookup by symbol is skipped. Declarations and uses must both come through here, or they
    // could spell a renamed symbol differently. fieldName follows the same scheme.
    return m_names.hasRenamedSymbols() ? m_names.symbolName(symbol) : sanitizedName(symbol.Name);
}

QString CEmitter::State::fieldName(const FieldSymbol &field) const {
    return m_names.hasRenamedFields() ? m_names.fieldName(field) : sanitizedName(field.Name);
}

QString CEmitter::State::routineName(const RoutineSymbol &routine) const {
    // The name is worked out once for each routine and then found by the symbol's address. Those
    // addresses stay valid because m_program keeps the whole program alive as long as this object.
    auto known = m_routineNames.find(&routine);
    if (known == m_routineNames.end())
        known = m_routineNames.insert(&routine, m_names.routineName(routine.Name));
    return *known;
}

QString CEmitter::State::routineName(const QString &name) const {
    return m_names.routineName(name);
}

// Labels compare ignoring case, so a label and every Goto to it share one spelling.
QString CEmitter::State::labelName(QStringView name) const {
    return SanitizeIdentifier(foldName(name), false);
}

CEmitter::State::RoutineMembers CEmitter::State::saveRoutineMembers() const {
    // The values are matched to RoutineMembers by position, so their order must follow the order
    // of its fields. Two neighbouring members of the same type could be swapped without a compile
    // error.
    return {CurrentExitLabel, CurrentResultVariable, CurrentReturnStatement, CurrentReturnType,
            CurrentReturnUserDefinedTypeName};
}

void CEmitter::State::restoreRoutineMembers(const RoutineMembers &members) {
    CurrentExitLabel = members.ExitLabel;
    CurrentResultVariable = members.ResultVariable;
    CurrentReturnStatement = members.ReturnStatement;
    CurrentReturnType = members.ReturnType;
    CurrentReturnUserDefinedTypeName = members.ReturnUserDefinedTypeName;
}

// The order of the sections follows C's rule that a name is declared before it is used: types
// before the globals and prototypes that mention them, and all prototypes before any body, so
// routines can call each other in any order. It also matters inside the emitter, since
// EmitGlobalDeclarations fills EnumConstantNames and m_deferredConstants, which EmitMainFunction
// reads. The last flush hands over what is left below the limit.
void CEmitter::State::EmitProgram() {
    writeLine(0, QStringLiteral("#include \"MorvaneRuntime.h\""));
    writeEmptyLine();
    writeLine(0, QStringLiteral("/* Generated from ") + EscapeComment(m_sourcePath) +
                     QStringLiteral(" */"));
    writeEmptyLine();
    EmitEnumDefinitions();
    EmitTypeDefinitions();
    EmitTypeObjectArrayHelpers();
    EmitDebugTypeDefinitions();
    EmitExternalRoutinePrototypes();
    EmitGlobalDeclarations();
    EmitRoutinePrototypes();
    EmitRoutineDefinitions();
    EmitMainFunction();
    flushPending();
}

void CEmitter::State::EmitEnumDefinitions() {
    for (const EnumSymbol &enumSymbol : *m_model.Enums) {
        writeLine(0, QStringLiteral("/* Enum ") + EscapeComment(enumSymbol.Name) +
                         QStringLiteral(" */"));
        const QString prefix = SanitizeIdentifier(enumSymbol.Name) + u'_';
        for (const EnumMemberSymbol &member : *enumSymbol.Members) {
            // The macro carries a cast so that the constant has the 64-bit width in every
            // expression, whatever its size. The outer parentheses keep it one operand. A member
            // Red of Color with value 2, if neither name needs sanitizing, becomes "#define
            // Color_Red ((long long)2)".
            writeLine(0, QStringLiteral("#define ") + prefix + SanitizeIdentifier(member.Name) +
                             QStringLiteral(" ((long long)") + decimalText(member.Value) + u')');
        }
        writeEmptyLine();
    }
}

void CEmitter::State::EmitTypeDefinitions() {
    std::vector<const TypeSymbol *> userTypes;
    for (const TypeSymbol &type : *m_model.Types) {
        if (!type.IsBuiltIn)
            userTypes.push_back(&type);
    }
    if (userTypes.empty())
        return;
    // All typedefs are written before the first struct body, so a struct can hold pointers to a
    // type defined further down, or to itself.
    for (const TypeSymbol *type : userTypes) {
        const QString name = SanitizeIdentifier(type->Name);
        writeLine(0, QStringLiteral("typedef struct ") + name + u' ' + name + u';');
    }
    writeEmptyLine();
    for (const TypeSymbol *type : userTypes) {
        writeLine(0, QStringLiteral("struct ") + SanitizeIdentifier(type->Name));
        writeLine(0, QStringLiteral("{"));
        for (const FieldSymbol &field : *type->Fields) {
            const QString name = fieldName(field);
            const QString cType = cTypeOf(field.Type, field.UserDefinedTypeName);
            // A resizable array field becomes two members, a pointer to its elements and a length.
            // For a field named items these are items and __morvane_len_items. The helpers in
            // EmitTypeObjectArrayHelpers build the same length name, so the prefix must change in
            // both places together.
            if (IsResizableArrayField(field)) {
                writeLine(1, cType + QStringLiteral("* ") + name + u';');
                writeLine(1, QStringLiteral("long long __morvane_len_") + name + u';');
                continue;
            }
            QString line = cType + u' ' + name;
            // A fixed array keeps its dimensions in the declarator in source order, so sizes 3 and
            // 4 give [3][4]. A field without dimensions is a single value.
            if (field.ArrayDimensions) {
                for (qint64 dimension : *field.ArrayDimensions)
                    line += u'[' + decimalText(dimension) + u']';
            }
            writeLine(1, line + u';');
        }
        writeLine(0, QStringLiteral("};"));
        writeEmptyLine();
    }
}

// Writes a pair of functions for each user type that has resizable array fields: one gives the
// arrays their first storage and the other frees them. Types without such fields get no helpers,
// so a caller must consult TypesWithResizableArrayFields before naming one.
void CEmitter::State::EmitTypeObjectArrayHelpers() {
    for (const TypeSymbol &type : *m_model.Types) {
        if (type.IsBuiltIn || !TypesWithResizableArrayFields.contains(type.Name))
            continue;
        const QString name = SanitizeIdentifier(type.Name);
        std::vector<const FieldSymbol *> arrays;
        for (const FieldSymbol &field : *type.Fields) {
            if (IsResizableArrayField(field))
                arrays.push_back(&field);
        }
        writeLine(0, QStringLiteral("static ") + name +
                         QStringLiteral("* MorvaneRuntime_InitializeObject_") + name + u'(' + name +
                         QStringLiteral("* object)"));
        writeLine(0, QStringLiteral("{"));
        // The generated initialiser passes a null object through and otherwise returns the object
        // it was given, so the call can stand inside an expression around an allocation.
        writeLine(1, QStringLiteral("if (object == NULL)"));
        writeLine(2, QStringLiteral("return NULL;"));
        for (const FieldSymbol *field : arrays) {
            const QString member = fieldName(*field);
            // Only the first dimension gives the starting length. A field declared with size 10
            // starts with length 10, and one declared without a size starts with length 0 until it
            // is resized.
            const QString initialLength = field->ArrayDimensions && !field->ArrayDimensions->empty()
                                              ? decimalText(field->ArrayDimensions->front())
                                              : QStringLiteral("0");
            writeLine(1, QStringLiteral("MorvaneRuntime_ResizeArray((void**)&object->") + member +
                             QStringLiteral(", sizeof(") +
                             cTypeOf(field->Type, field->UserDefinedTypeName) +
                             QStringLiteral("), &object->__morvane_len_") + member +
                             QStringLiteral(", ") + initialLength + QStringLiteral(", ") +
                             EmitLiteral(field->Name) + QStringLiteral(", ") +
                             fileNameLiteral(field->FileName) + QStringLiteral(", ") +
                             decimalText(field->LineNumber) + QStringLiteral(", ") +
                             decimalText(field->ColumnNumber) + QStringLiteral(");"));
        }
        writeLine(1, QStringLiteral("return object;"));
        writeLine(0, QStringLiteral("}"));
        writeLine(0, QStringLiteral("static void MorvaneRuntime_FreeObjectArrays_") + name + u'(' +
                         name + QStringLiteral("* object)"));
        writeLine(0, QStringLiteral("{"));
        writeLine(1, QStringLiteral("if (object == NULL)"));
        writeLine(2, QStringLiteral("return;"));
        for (const FieldSymbol *field : arrays) {
            const QString member = fieldName(*field);
            writeLine(1, QStringLiteral("MorvaneRuntime_FreeArray((void**)&object->") + member +
                             QStringLiteral(", &object->__morvane_len_") + member +
                             QStringLiteral(");"));
        }
        writeLine(0, QStringLiteral("}"));
        writeEmptyLine();
    }
}

void CEmitter::State::EmitDebugTypeDefinitions() {
    if (m_model.Types->empty())
        return;
    // Each descriptor is first declared without a value, which C accepts as a tentative definition
    // of a static object. The field tables below take the address of other descriptors, and a type
    // can refer to itself or to one described later. Built-in types are described as well,
    // although EmitTypeDefinitions skips them, so their structs have to come from the runtime
    // header.
    for (const TypeSymbol &type : *m_model.Types) {
        writeLine(0, QStringLiteral("static const MorvaneDebugTypeDescriptor ") +
                         GetDebugTypeDescriptorName(type.Name) + u';');
    }
    writeEmptyLine();
    for (const TypeSymbol &type : *m_model.Types) {
        const QString name = SanitizeIdentifier(type.Name);
        // C has no empty array initialiser in its older standards, so a type without fields gets
        // no table. Its descriptor then holds NULL and a count of 0.
        const bool hasFields = !type.Fields->empty();
        if (hasFields) {
            writeLine(
                0, QStringLiteral("static const MorvaneDebugFieldDescriptor MorvaneDebugFields_") +
                       name + QStringLiteral("[] ="));
            writeLine(0, QStringLiteral("{"));
            for (const FieldSymbol &field : *type.Fields) {
                QString kind = GetDebugValueTypeName(field.Type);
                // Only our runtime reads the flag: the storage is an array, not one value.
                if (field.ArrayRank > 0) {
                    kind = QStringLiteral("(MorvaneDebugValueType)(") + kind +
                           QStringLiteral(" | MORVANE_DEBUG_VALUE_ARRAY_FLAG)");
                }
                // Fields of a user-defined type point to that type's descriptor, so a debugger
                // view can go on into the nested object. The name goes through declaredTypeName
                // first, because the descriptor was named from the spelling in the type's
                // declaration.
                const QString objectType =
                    field.Type == eSemanticType::UserDefined && !isBlank(field.UserDefinedTypeName)
                        ? u'&' + GetDebugTypeDescriptorName(
                                     declaredTypeName(*field.UserDefinedTypeName))
                        : QStringLiteral("NULL");
                writeLine(1, QStringLiteral("{ ") + EmitLiteral(field.Name) + QStringLiteral(", ") +
                                 kind + QStringLiteral(", offsetof(") + name +
                                 QStringLiteral(", ") + fieldName(field) + QStringLiteral("), ") +
                                 objectType + QStringLiteral(" },"));
            }
            writeLine(0, QStringLiteral("};"));
        }
        writeLine(0, QStringLiteral("static const MorvaneDebugTypeDescriptor ") +
                         GetDebugTypeDescriptorName(type.Name) + QStringLiteral(" ="));
        writeLine(0, QStringLiteral("{"));
        writeLine(1, EmitLiteral(type.Name) + u',');
        writeLine(
            1, (hasFields ? QStringLiteral("MorvaneDebugFields_") + name : QStringLiteral("NULL")) +
                   u',');
        writeLine(1, decimalText(type.Fields->size()));
        writeLine(0, QStringLiteral("};"));
        writeEmptyLine();
    }
}

void CEmitter::State::EmitExternalRoutinePrototypes() {
    const std::vector<ExternalRoutinePrototype> prototypes = CollectExternalRoutinePrototypes();
    for (const ExternalRoutinePrototype &prototype : prototypes) {
        // The line is built directly in m_pending, with no temporary string. If the parameter list
        // throws halfway, the destructor removes the partial prototype.
        beginLine(0);
        m_pending += cTypeOf(prototype.ReturnType, prototype.ReturnUserDefinedTypeName) % u' ' %
                     routineName(prototype.Name) % u'(';
        // In C before C23 an empty pair of parentheses leaves the parameters unspecified, and the
        // compiler would not check calls. Writing void states that there are none.
        if (prototype.Parameters->empty())
            m_pending += u"void";
        else
            EmitParameterList(m_pending, *prototype.Parameters);
        endLine(u");");
    }
    if (!prototypes.empty())
        writeEmptyLine();
}

void CEmitter::State::EmitGlobalDeclarations() {
    const auto noDimensions =
        std::make_shared<const std::vector<std::shared_ptr<const BoundExpression>>>();
    // Dim and Const statements come first because they carry the array sizes and the constant
    // values. The later passes over the global and implicit symbols have neither. A name already
    // in EmittedGlobalNames is skipped there, so reversing the passes would declare a sized array
    // without its dimensions.
    for (const auto &statement : *m_program->Statements) {
        if (statement->kind() == eBoundNodeKind::BoundConstStatement) {
            for (const auto &constant :
                 *static_cast<const BoundConstStatement &>(*statement).Constants)
                EmitGlobalConstant(*constant, statement->Location);
        } else if (statement->kind() == eBoundNodeKind::BoundDimStatement) {
            for (const auto &variable :
                 *static_cast<const BoundDimStatement &>(*statement).Variables) {
                if (isSizedWhenDimRuns(*variable, true))
                    m_arraysSizedAtDim.insert(*variable->Symbol);
                EmitGlobalVariable(*variable->Symbol, variable->Dimensions);
            }
        }
    }
    for (const DeclaredSymbol &symbol : *m_model.GlobalSymbols) {
        if (symbol.Kind == eDeclaredSymbolKind::Variable)
            EmitGlobalVariable(symbol, noDimensions);
    }
    for (const DeclaredSymbol &symbol : implicitGlobalSymbols())
        EmitGlobalVariable(symbol, noDimensions);
    if (!EmittedGlobalNames.isEmpty())
        writeEmptyLine();
}

// Picks one of three forms, in this order: an enumerator for whole numbers that fit an int, an
// uninitialised static that the main function assigns later, or a static constant with its
// initialiser. The order matters, since C accepts an enumerator in array sizes and in other
// initialisers, which it does not promise for a const object.
void CEmitter::State::EmitGlobalConstant(const BoundConstantDeclaration &constant,
                                         const BoundSourceLocation &location) {
    const DeclaredSymbol &symbol = *constant.Symbol;
    const QString name = symbolName(symbol);
    if (!EmittedGlobalNames.insert(name))
        return;
    if (TryEmitGlobalConstantAsEnum(constant, name))
        return;
    // File-scope C initialisers must be constant: any other value is assigned when the
    // program starts.
    if (!isFileScopeConstant(*constant.Value, symbol.Type)) {
        // The type is written without the constant form used below, because MorvaneProgram_Main
        // has to assign the variable. Its name enters neither EnumConstantNames nor
        // m_constantObjectNames, so a later constant that refers to it fails isFileScopeConstant
        // and is deferred too. The list keeps source order, so the value is set before it is read.
        writeLine(0, QStringLiteral("static ") + cTypeOf(symbol.Type, symbol.UserDefinedTypeName) +
                         u' ' + name + u';');
        m_deferredConstants.push_back({&constant, location});
        return;
    }
    // The flag tells the expression emitter that the text must be valid as a file-scope
    // initialiser. The rollback object restores the former value on return and also when an
    // expression throws.
    const QScopedValueRollback constantExpression(m_writingConstantExpression, true);
    writeLine(0,
              QStringLiteral("static ") +
                  MapConstantType(symbol.Type, declaredTypeName(symbol.UserDefinedTypeName)) +
                  u' ' + name + QStringLiteral(" = ") +
                  EmitCoercedExpression(*constant.Value, symbol.Type, symbol.UserDefinedTypeName) +
                  u';');
    m_constantObjectNames.insert(name);
}

bool CEmitter::State::TryEmitGlobalConstantAsEnum(const BoundConstantDeclaration &constant,
                                                  const QString &name) {
    const DeclaredSymbol &symbol = *constant.Symbol;
    if (symbol.Type != eSemanticType::Integer && symbol.Type != eSemanticType::Enum)
        return false;
    const BoundExpression *value = constant.Value.get();
    const auto *unary = value->kind() == eBoundNodeKind::BoundUnaryExpression
                            ? static_cast<const BoundUnaryExpression *>(value)
                            : nullptr;
    // A leading minus is looked through, so -5 is tested as the literal 5. The text written below
    // still comes from the full expression. The test sees the number before negation: -2147483648
    // has the operand 2147483648, fails the range check and takes one of the other forms.
    if (unary && unary->Operator == eUnaryOperator::Negate)
        value = unary->Operand.get();
    bool applies = false;
    if (value->kind() == eBoundNodeKind::BoundLiteralExpression) {
        const LiteralValue &literal = static_cast<const BoundLiteralExpression *>(value)->Value;
        // An enumerator must fit a C int, which gives these bounds. The trunc comparison refuses
        // fractions, so 3.0 qualifies and 2.5 does not. NaN fails the comparisons as well.
        const auto inIntRange = [](double number) {
            return number >= -2147483648.0 && number <= 2147483647.0 &&
                   std::trunc(number) == number;
        };
        // A decimal literal is a double; a whole one names an integer as well as &H does.
        if (const qint64 *integer = std::get_if<qint64>(&literal))
            applies = inIntRange(double(*integer));
        else if (const double *number = std::get_if<double>(&literal))
            applies = inIntRange(*number);
    } else if (!unary && value->kind() == eBoundNodeKind::BoundVariableExpression) {
        // A constant that only names an earlier enumerator becomes one itself, so with A = 5, B =
        // A is an enumerator too. B = -A is not, because a minus is accepted here only before a
        // literal, and it falls through to the other forms.
        applies = EnumConstantNames.contains(
            symbolName(*static_cast<const BoundVariableExpression *>(value)->Symbol));
    }
    if (!applies)
        return false;
    writeLine(0,
              QStringLiteral("enum { ") + name + QStringLiteral(" = ") +
                  EmitCoercedExpression(*constant.Value, symbol.Type, symbol.UserDefinedTypeName) +
                  QStringLiteral(" };"));
    EnumConstantNames.insert(name);
    return true;
}

bool CEmitter::State::isFileScopeConstant(const BoundExpression &expression,
                                          eSemanticType targetType,
                                          bool foldsConstantObjects) const {
    // Going between a string and a number needs a conversion at run time, so a mismatch rules the
    // expression out. The recursive calls pass Unknown as the target, which makes a string operand
    // inside a numeric expression fail this same test.
    const bool isString = expression.Type == eSemanticType::String;
    if ((targetType == eSemanticType::String) != isString)
        return false;
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression:
    case eBoundNodeKind::BoundEnumMemberExpression:
        return true;
    case eBoundNodeKind::BoundVariableExpression: {
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        // The runtime's constants are looked up by their source name, the other two sets by the
        // emitted C name. Objects declared as static constants count only when the caller asks for
        // it, since standard C does not treat reading one as a constant expression.
        const QString name = symbolName(symbol);
        return RuntimeConstants::Names().contains(symbol.Name) ||
               EnumConstantNames.contains(name) ||
               (foldsConstantObjects && m_constantObjectNames.contains(name));
    }
    case eBoundNodeKind::BoundUnaryExpression:
        return isFileScopeConstant(*static_cast<const BoundUnaryExpression &>(expression).Operand,
                                   eSemanticType::Unknown, foldsConstantObjects);
    case eBoundNodeKind::BoundBinaryExpression: {
        // C has no power operator, and a checked division needs a test at run time, so neither can
        // appear in an initialiser. Other numeric operators are accepted when both sides are
        // constant: 2 + 3 passes, and 2 + x fails when x is an ordinary variable.
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        if (isString || binary.Operator == eBinaryOperator::Power ||
            isCheckedIntegerDivision(binary))
            return false;
        return isFileScopeConstant(*binary.Left, eSemanticType::Unknown, foldsConstantObjects) &&
               isFileScopeConstant(*binary.Right, eSemanticType::Unknown, foldsConstantObjects);
    }
    default:
        return false;
    }
}

// Tells whether the array can get its size only once the Dim statement is reached. Inside a
// routine this holds just for a one-dimensional array whose size needs conversion to an integer.
// At the top level it holds when any size needs conversion or is not constant, since a file-scope
// C array must have fixed sizes: a size read from an ordinary variable qualifies, whatever the
// rank. Without sizes the answer is false.
bool CEmitter::State::isSizedWhenDimRuns(const BoundVariableDeclaration &declaration,
                                         bool topLevel) const {
    const auto &sizes = *declaration.Dimensions;
    const auto converted = [this](const auto &size) {
        return requiresCoercion(*size, eSemanticType::Integer, std::nullopt);
    };
    const auto fixedInC = [this](const auto &size) {
        return isFileScopeConstant(*size, eSemanticType::Integer, true);
    };
    if (sizes.empty())
        return false;
    if (!topLevel)
        return declaration.Symbol->ArrayRank == 1 && converted(sizes.front());
    return std::any_of(sizes.cbegin(), sizes.cend(), converted) ||
           !std::all_of(sizes.cbegin(), sizes.cend(), fixedInC);
}

void CEmitter::State::EmitGlobalVariable(const DeclaredSymbol &symbol,
                                         const BoundList<BoundExpression> &dimensions) {
    const QString name = symbolName(symbol);
    // The first declaration of a name wins. EmitGlobalDeclarations relies on this when it offers
    // the same symbol again without its dimensions.
    if (!EmittedGlobalNames.insert(name))
        return;
    const bool runtimeManaged = isRuntimeManagedVariable(symbol);
    const bool flat = isFlatArrayVariable(symbol);
    // A fixed array of numbers goes where the collector does not look for pointers: it may be
    // large, and scanning it would find none.
    const bool pointerFree =
        !runtimeManaged && !flat && !dimensions->empty() && isPointerFree(symbol.Type);
    // The macro encloses the whole declaration, including its semicolon, so the opening text here
    // and the closing text passed to endLine have to agree. Managed and flat arrays are declared
    // as null pointers, while other variables get no initialiser and start at zero, as C
    // guarantees for static storage.
    beginLine(0);
    if (pointerFree)
        m_pending += u"MORVANE_RUNTIME_POINTER_FREE(";
    m_pending += u"static ";
    EmitVariableDeclarator(m_pending, symbol, dimensions);
    endLine(runtimeManaged || flat ? QStringView(u" = NULL;")
            : pointerFree          ? QStringView(u";)")
                                   : QStringView(u";"));
    // A runtime-managed array has a single length. A flat one has a length for each dimension, so
    // rank 2 gives __morvane_len_name[2], which C also sets to zero.
    if (runtimeManaged) {
        writeLine(0, QStringLiteral("static long long __morvane_len_") % name %
                         QStringLiteral(" = 0;"));
    } else if (flat) {
        writeLine(0, QStringLiteral("static long long __morvane_len_") % name % u'[' %
                         Decimal(symbol.ArrayRank) % QStringLiteral("];"));
    }
}

void CEmitter::State::EmitRoutinePrototypes() {
    if (m_program->Routines->empty())
        return;
    for (const auto &routine : *m_program->Routines)
        EmitRoutineSignature(*routine->Symbol, true);
    writeEmptyLine();
}

// Routines are static: a program routine never interposes on a library function.
// The prototype and the definition share the text up to the closing parenthesis.
void CEmitter::State::EmitRoutineSignature(const RoutineSymbol &routine, bool prototype) {
    // The stored text stops before the closing parenthesis, and the two callers differ only in
    // what follows: ");" for the prototype and ")" for the definition. Whichever asks first fills
    // the cache, so the two cannot drift apart.
    auto known = m_routineSignatures.constFind(&routine);
    if (known == m_routineSignatures.cend()) {
        QString signature = QStringLiteral("static ") %
                            cTypeOf(routine.ReturnType, routine.ReturnUserDefinedTypeName) % u' ' %
                            routineName(routine.Name) % u'(';
        // Room for the parameters, which would otherwise grow the text one by one.
        signature.reserve(signature.size() + 128);
        if (routine.Parameters->empty())
            signature += u"void";
        else
            EmitParameterList(signature, *routine.Parameters);
        known = m_routineSignatures.insert(&routine, signature);
    }
    writeLine(0, *known + (prototype ? QStringLiteral(");") : QStringLiteral(")")));
}

void CEmitter::State::EmitRoutineDefinitions() {
    const auto &routines = *m_program->Routines;
    for (std::size_t i = 0; i < routines.size(); ++i) {
        // The scan results are matched to the routines by index, so m_scan.Routines must have one
        // entry for each routine in the same order. A mismatch would give a routine the implicit
        // locals of another.
        EmitRoutineDefinition(*routines[i], m_scan.Routines[i]);
        writeEmptyLine();
    }
}

// Writes one function with a single way out: everything after the exit label undoes what the start
// of the function set up. A statement in the body that leaves the routine must therefore jump to
// CurrentExitLabel, since a plain return would skip the array cleanup and leave the debug frame
// pushed.
void CEmitter::State::EmitRoutineDefinition(const BoundRoutine &routine,
                                            const CEmitterProgramScan::Scope &scope) {
    const RoutineMembers saved = saveRoutineMembers();
    const RoutineSymbol &symbol = *routine.Symbol;
    // One number serves both the label and the result variable, so for 7 they are __morvane_exit_7
    // and __morvane_result_7. The counter is shared with the main function, which keeps the names
    // distinct throughout the unit.
    const int number = ++LabelCounter;
    CurrentExitLabel = QStringLiteral("__morvane_exit_") + decimalText(number);
    if (symbol.ReturnType == eSemanticType::Void) {
        CurrentResultVariable.reset();
        CurrentReturnStatement = QStringLiteral("return;");
    } else {
        CurrentResultVariable = QStringLiteral("__morvane_result_") + decimalText(number);
        CurrentReturnStatement = QStringLiteral("return ") + *CurrentResultVariable + u';';
    }
    CurrentReturnType = symbol.ReturnType;
    CurrentReturnUserDefinedTypeName = symbol.ReturnUserDefinedTypeName;

    EmitRoutineSignature(symbol, false);
    writeLine(0, QStringLiteral("{"));
    // The result starts with the default of its type, so a routine that reaches its end without
    // setting one returns a defined value.
    if (CurrentResultVariable) {
        writeLine(
            1, cTypeOf(symbol.ReturnType, symbol.ReturnUserDefinedTypeName) + u' ' +
                   *CurrentResultVariable + QStringLiteral(" = ") +
                   GetDefaultValueExpression(symbol.ReturnType, symbol.ReturnUserDefinedTypeName) +
                   u';');
    }
    // Undeclared names of the routine are its own locals, fresh for every call.
    const std::vector<DeclaredSymbol> implicitLocals = CollectImplicitLocalSymbols(scope);
    for (const DeclaredSymbol &local : implicitLocals) {
        writeLine(1, cTypeOf(local.Type, local.UserDefinedTypeName) + u' ' + symbolName(local) +
                         QStringLiteral(" = ") +
                         GetDefaultValueExpression(local.Type, local.UserDefinedTypeName) + u';');
    }
    // The same list drives the declarations here and the cleanup after the exit label. The arrays
    // are declared at the top of the function so that their names are in scope at the label, even
    // when the Dim stands in an inner block.
    const BoundVariableDeclarations arrays =
        GetResizableArrayDeclarations(routine.Body->Statements);
    emitHoistedResizableArrays(arrays, 1);
    writeLine(1, QStringLiteral("MorvaneRuntime_DebugPushFrame();"));
    // The count covers parameters, implicit locals and the variables registered by the body's
    // statements, and all are removed by one call at the end. Two parameters, one implicit local
    // and three body variables give 6. Registration follows the frame push, and removal precedes
    // the pop, so both happen within the routine's own frame.
    int registrations = EmitDebugVariableRegistrations(*symbol.Parameters, 1);
    registrations += EmitDebugVariableRegistrations(implicitLocals, 1);
    registrations += EmitStatements(routine.Body->Statements, 1, false);
    // C before C23 requires a statement after a label. The frame pop below always supplies one,
    // even when there are no arrays and no registrations.
    writeLine(0, *CurrentExitLabel + u':');
    EmitResizableArrayCleanup(arrays, 1);
    if (registrations > 0) {
        writeLine(1, QStringLiteral("MorvaneRuntime_DebugUnregisterVariables(") +
                         Decimal(registrations) + QStringLiteral(");"));
    }
    writeLine(1, QStringLiteral("MorvaneRuntime_DebugPopFrame();"));
    writeLine(1, *CurrentReturnStatement);
    writeLine(0, QStringLiteral("}"));
    restoreRoutineMembers(saved);
}

void CEmitter::State::EmitMainFunction() {
    const RoutineMembers saved = saveRoutineMembers();
    CurrentExitLabel = QStringLiteral("__morvane_exit_") + decimalText(++LabelCounter);
    CurrentResultVariable = QStringLiteral("__morvane_exit_code");
    CurrentReturnType = eSemanticType::Integer;
    CurrentReturnUserDefinedTypeName.reset();
    CurrentReturnStatement = QStringLiteral("return 0;");

    writeLine(0, QStringLiteral("static int MorvaneProgram_Main(void)"));
    writeLine(0, QStringLiteral("{"));
    writeLine(1, QStringLiteral("int __morvane_exit_code = 0;"));
    // The runtime is started before the deferred constants are computed, because their expressions
    // may call into it. The constants in turn come before the program's own statements, which may
    // read them.
    writeLine(1, QStringLiteral("MorvaneRuntime_Initialize();"));
    for (const DeferredConstant &deferred : m_deferredConstants) {
        // The constant's own position is made current while its value is written, so anything the
        // expression records about its source place refers to the declaration. The former position
        // is then put back.
        const BoundSourceLocation outer = CurrentLocation;
        CurrentLocation = deferred.Location;
        const DeclaredSymbol &symbol = *deferred.Constant->Symbol;
        writeLine(1, symbolName(symbol) + QStringLiteral(" = ") +
                         EmitCoercedExpression(*deferred.Constant->Value, symbol.Type,
                                               symbol.UserDefinedTypeName) +
                         u';');
        CurrentLocation = outer;
    }
    std::vector<DeclaredSymbol> globals;
    for (const DeclaredSymbol &symbol : CollectGlobalDebugSymbols()) {
        // An enumerator is a bare number in C without an address, so there is no storage the
        // debugger could be pointed to.
        if (!EnumConstantNames.contains(symbolName(symbol)))
            globals.push_back(symbol);
    }
    // Globals are registered before the frame is pushed, unlike a routine's variables, so they do
    // not belong to the main program's frame.
    EmitDebugVariableRegistrations(globals, 1);
    writeLine(1, QStringLiteral("MorvaneRuntime_DebugPushFrame();"));
    EmitStatements(m_program->Statements, 1, true);
    writeLine(0, *CurrentExitLabel + u':');
    EmitResizableArrayCleanup(GetResizableArrayDeclarations(m_program->Statements), 1);
    writeLine(1, QStringLiteral("MorvaneRuntime_DebugPopFrame();"));
    writeLine(1, QStringLiteral("MorvaneRuntime_Finalize();"));
    writeLine(1, *CurrentReturnStatement);
    writeLine(0, QStringLiteral("}"));
    writeEmptyLine();

    // Both entry points share the lines after the branch, and each only declares its parameters
    // and marks them as used to avoid warnings. WinMain is spelled with void pointers where the
    // Windows headers have handle types, so the generated text needs none of those headers.
    if (m_useStandardMain) {
        writeLine(0, QStringLiteral("int main(int argc, char** argv)"));
        writeLine(0, QStringLiteral("{"));
        writeLine(1, QStringLiteral("(void)argc;"));
        writeLine(1, QStringLiteral("(void)argv;"));
    } else {
        writeLine(0, QStringLiteral("int WinMain(void* instance, void* previousInstance, char* "
                                    "commandLine, int showCommand)"));
        writeLine(0, QStringLiteral("{"));
        writeLine(1, QStringLiteral("(void)instance;"));
        writeLine(1, QStringLiteral("(void)previousInstance;"));
        writeLine(1, QStringLiteral("(void)commandLine;"));
        writeLine(1, QStringLiteral("(void)showCommand;"));
    }
    writeLine(1, QStringLiteral("int exitCode = MorvaneProgram_Main();"));
    writeLine(1, QStringLiteral("MorvaneRuntime_Exit(exitCode);"));
    writeLine(1, QStringLiteral("return exitCode;"));
    writeLine(0, QStringLiteral("}"));
    restoreRoutineMembers(saved);
}

} // namespace Morvane
