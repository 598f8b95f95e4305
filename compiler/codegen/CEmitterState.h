#pragma once

#include "BoundProgramWalks.h"
#include "CEmitter.h"
#include "CEmitterProgramScan.h"
#include "CIdentifierNames.h"
#include "IndexedArrayRoot.h"
#include "semantics/BoundTree.h"
#include "support/DecimalText.h"
#include "support/NameMap.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTextStream>

#include <optional>
#include <span>
#include <vector>

namespace Morvane {

// The per-run state of one emission: the output, the facts collected from the whole program
// before the first line is written, and the description of the routine being written.
class CEmitter::State {
private:
    // A top-level constant whose value C cannot compute at file scope; the program body
    // assigns it first.
    struct DeferredConstant {
        const BoundConstantDeclaration *Constant = nullptr;
        BoundSourceLocation Location;
    };

    QTextStream &m_writer;
    const std::shared_ptr<const BoundProgram> m_program;
    const SemanticModel &m_model;
    const QString m_sourcePath;
    const bool m_useStandardMain;
    const CEmitterProgramScan m_scan;
    // The calls of routines that the program does not define, for looking them up.
    const QSet<const BoundInvocationExpression *> m_externalCalls;
    const CIdentifierNames m_names;
    std::vector<DeferredConstant> m_deferredConstants;
    std::optional<std::vector<DeclaredSymbol>> m_implicitGlobals;
    // The declared spelling of each type, user and built-in.
    NameMap<QString> m_typeSpellings;
    // Top-level constants written as constant objects at file scope.
    NameSet m_constantObjectNames;
    // The values of the constants written at file scope, by C name.
    QHash<QString, const BoundExpression *> m_fileScopeConstantValues;
    // Arrays given their storage when their Dim runs (isSizedWhenDimRuns), marked before the
    // first line that names them.
    DeclaredSymbolSet m_arraysSizedAtDim;
    // The location arguments of CurrentLocation, made again only when it changes.
    mutable BoundSourceLocation m_locationArgumentsOf;
    mutable QString m_locationArguments;
    mutable QHash<QString, QString> m_fileNameLiterals;
    mutable QHash<const RoutineSymbol *, QString> m_routineNames;
    QHash<const RoutineSymbol *, QString> m_routineSignatures;
    // The text the writer has not been given yet; handed over in pieces of about this size.
    static constexpr qsizetype PendingLimit = 65536;
    // About what a unit takes before its statements, and per statement (hooks included).
    static constexpr qsizetype UnitPreambleSize = 4096;
    static constexpr qsizetype TextPerStatement = 192;
    QString m_buffer;
    // Where lines are written: m_buffer, or the string under the writer when it has one,
    // since a stream over a string only appends to it and the copy is then saved.
    QString &m_pending;
    // The size at which m_pending goes to the writer.
    const qsizetype m_flushSize;
    // Where the line begun and not yet ended starts in m_pending, or -1.
    qsizetype m_openLine = -1;
    int m_selectCounter = 0;
    // Set while a file-scope initialiser is written, which C wants constant.
    bool m_writingConstantExpression = false;

public:
    State(QTextStream &writer, std::shared_ptr<const BoundProgram> program, QString sourcePath,
          bool useStandardMain);
    // Hands the writer every line completed, also when an error ends the emission.
    ~State();

    // Program structure and declarations.
    void EmitProgram();
    void EmitEnumDefinitions();
    void EmitTypeDefinitions();
    void EmitTypeObjectArrayHelpers();
    void EmitDebugTypeDefinitions();
    void EmitExternalRoutinePrototypes();
    void EmitGlobalDeclarations();
    void EmitGlobalConstant(const BoundConstantDeclaration &constant,
                            const BoundSourceLocation &location);
    bool TryEmitGlobalConstantAsEnum(const BoundConstantDeclaration &constant, const QString &name);
    void EmitGlobalVariable(const DeclaredSymbol &symbol,
                            const BoundList<BoundExpression> &dimensions);
    void EmitRoutinePrototypes();
    void EmitRoutineSignature(const RoutineSymbol &routine, bool prototype);
    void EmitRoutineDefinitions();
    void EmitRoutineDefinition(const BoundRoutine &routine,
                               const CEmitterProgramScan::Scope &scope);
    void EmitMainFunction();

    // Statements.
    int EmitStatements(const BoundList<BoundStatement> &statements, int indent, bool topLevel);
    int EmitStatement(const BoundStatement &statement, int indent, bool topLevel);
    void EmitIfStatement(const BoundIfStatement &statement, int indent);
    void EmitForStatement(const BoundForStatement &statement, int indent);
    void EmitDoLoopStatement(const BoundDoLoopStatement &statement, int indent);
    void EmitSelectStatement(const BoundSelectStatement &statement, int indent);
    // A braced block; a loop passes its variable, registered for the debugger inside.
    void EmitBlock(const BoundBlockStatement &block, int indent,
                   const DeclaredSymbol *loopVariable = nullptr);
    int EmitDebugVariableRegistrations(const std::vector<DeclaredSymbol> &symbols, int indent);
    void EmitDebugVariableRegistration(const DeclaredSymbol &symbol, const QString &cName,
                                       int indent);
    // A local array checks the sizes that are not known here when its declaration runs.
    void EmitVariableDeclarator(QString &out, const DeclaredSymbol &symbol,
                                const BoundList<BoundExpression> &dimensions, bool local = false);
    // The value of a size that C works out while compiling, when it can be known here.
    std::optional<qint64> constantArraySize(const BoundExpression &size) const;

    // Expressions. Each form that takes out appends the text to it.
    QString EmitExpression(const BoundExpression &expression);
    void EmitExpression(QString &out, const BoundExpression &expression);
    QString EmitCoercedExpression(const BoundExpression &expression, eSemanticType targetType,
                                  const std::optional<QString> &targetUserDefinedTypeName = {});
    void EmitCoercedExpression(QString &out, const BoundExpression &expression,
                               eSemanticType targetType,
                               const std::optional<QString> &targetUserDefinedTypeName = {});
    // The selector is written as selectorText: its own text, or the temporary it was read into.
    void EmitCaseCondition(QString &out, const BoundExpression &selector,
                           const QString &selectorText, const BoundList<BoundCaseItem> &items);
    bool writesAsSelector(const BoundExpression &value, const BoundExpression &selector);
    void EmitCoercedLoopCondition(QString &out, const BoundExpression &condition,
                                  eDoLoopConditionKind kind);
    void EmitResizeCall(QString &out, const BoundSystemFunctionCallExpression &call);
    void EmitRequiredObjectExpression(QString &out, const BoundExpression &expression);
    bool TryGetIndexedArrayRoot(const BoundExpression &expression, IndexedArrayRoot &root,
                                int &leadingIndexCount);
    void EmitSpecificArrayDimensionLengthExpression(QString &out, const IndexedArrayRoot &root,
                                                    int dimension);

    static QString EmitLiteral(const LiteralValue &value);
    static void EmitLiteral(QString &out, const LiteralValue &value);
    static void EmitLiteral(QString &out, const QString &text);
    static QString MapType(eSemanticType type, const std::optional<QString> &userDefinedTypeName);
    static QString MapConstantType(eSemanticType type,
                                   const std::optional<QString> &userDefinedTypeName);
    static QString GetDefaultValueExpression(eSemanticType type,
                                             const std::optional<QString> &userDefinedTypeName);
    // Program names as C identifiers. A name that C or its library already gives a meaning
    // gets "mv_" in front; external routines keep library names, since they name C code.
    static QString SanitizeIdentifier(const QString &name, bool prefixLibraryNames = true);
    static QString EscapeString(const QString &text);
    static QString EscapeComment(QStringView text);
    static QString GetSystemFunctionName(eSystemFunction function);
    void WriteIndent(int indent);

    // Array companions, parameter lists and debugger text.
    QString GetResizableArrayLengthVariableName(const DeclaredSymbol &symbol) const;
    QString GetArrayParameterLengthName(const QString &cName, int dimension) const;
    void EmitParameterList(QString &out, const std::vector<DeclaredSymbol> &parameters);
    void EmitParameterList(QString &out,
                           const std::vector<ExternalRoutineParameterPrototype> &parameters);
    void EmitSingleParameter(QString &out, eSemanticType type,
                             const std::optional<QString> &userDefinedTypeName, int arrayRank,
                             const QString &cName);
    void EmitVariableDeclaration(const BoundVariableDeclaration &declaration, int indent);
    void EmitTopLevelResizableArrayInitialization(const BoundVariableDeclaration &declaration,
                                                  int indent);
    void EmitResizableArrayInitialization(const BoundVariableDeclaration &declaration, int indent);
    void EmitResizableArrayCleanup(const BoundVariableDeclarations &declarations, int indent);
    void EmitDebugStatementHook(const BoundStatement &statement, int indent);
    static QString GetDebugRegisterFunctionName(eSemanticType type);
    static QString GetDebugValueTypeName(eSemanticType type);
    static QString GetDebugTypeDescriptorName(const QString &typeName);

    // Facts about the whole program.
    bool IsResizableArrayField(const FieldSymbol &field) const;
    NameSet CollectTypesWithResizableArrayFields() const;
    std::vector<ExternalRoutinePrototype> CollectExternalRoutinePrototypes() const;
    std::vector<DeclaredSymbol> CollectImplicitGlobalSymbols() const;
    std::vector<DeclaredSymbol> CollectGlobalDebugSymbols();
    std::vector<DeclaredSymbol>
    CollectImplicitLocalSymbols(const CEmitterProgramScan::Scope &routineScope) const;

    const DeclaredSymbolSet &ResizableArrays;
    const QSet<FieldSymbol> ResizableArrayFields;
    const NameSet TypesWithResizableArrayFields;
    NameSet EmittedGlobalNames;
    NameSet EnumConstantNames;
    BoundSourceLocation CurrentLocation = BoundSourceLocation::Empty();
    int LabelCounter = 0;
    std::optional<QString> CurrentExitLabel;
    std::optional<QString> CurrentResultVariable;
    std::optional<QString> CurrentReturnStatement;
    eSemanticType CurrentReturnType = eSemanticType::Void;
    std::optional<QString> CurrentReturnUserDefinedTypeName;

private:
    struct RoutineMembers {
        std::optional<QString> ExitLabel;
        std::optional<QString> ResultVariable;
        std::optional<QString> ReturnStatement;
        eSemanticType ReturnType = eSemanticType::Void;
        std::optional<QString> ReturnUserDefinedTypeName;
    };

    RoutineMembers saveRoutineMembers() const;
    void restoreRoutineMembers(const RoutineMembers &members);
    // Takes any text the string builder can append, so a line is built in place.
    template <typename Text>
    void writeLine(int indent, const Text &text) {
        if (indent <= MaxSharedIndent) {
            m_pending += indentation(indent) % text % u'\n';
        } else {
            WriteIndent(indent);
            m_pending += text % u'\n';
        }
        if (m_pending.size() > m_flushSize)
            flushPending();
    }
    // The spaces of an indent up to MaxSharedIndent, shared so a line takes one append.
    static constexpr int MaxSharedIndent = 32;
    // Deeper lines are indented as this level, so the text grows with the program and not with
    // the square of its nesting. Clang takes no more nested brackets than that anyway.
    static constexpr int MaxIndent = 256;
    static QStringView indentation(int indent);
    void flushPending();
    void writeEmptyLine();
    // A line built in place at the end of the pending text, so its expressions append to it
    // directly; an error before endLine drops the open line.
    void beginLine(int indent);
    void endLine(QStringView tail);

    // A user type named in another letter case than its declaration's, spelled as declared,
    // since C names are case-sensitive; any other name as it is.
    QString declaredTypeName(const QString &name) const;
    std::optional<QString> declaredTypeName(const std::optional<QString> &name) const;
    // MapType, with a user type spelled as declared.
    QString cTypeOf(eSemanticType type, const std::optional<QString> &userDefinedTypeName) const;

    // Names of program symbols in C (suffix clashes renamed, reserved names prefixed).
    QString symbolName(const DeclaredSymbol &symbol) const;
    QString sanitizedName(const QString &name) const;
    QString fieldName(const FieldSymbol &field) const;
    QString routineName(const RoutineSymbol &routine) const;
    QString routineName(const QString &name) const;
    QString labelName(QStringView name) const;
    const QString &locationArguments() const;
    QString fileNameLiteral(const QString &fileName) const;
    // CollectImplicitGlobalSymbols, made once for the declarations and the registrations.
    const std::vector<DeclaredSymbol> &implicitGlobalSymbols();
    bool isRuntimeManagedVariable(const DeclaredSymbol &symbol) const;
    // A top-level array of several dimensions sized when its Dim runs: a pointer to its elements
    // laid out flat, as an array parameter's are, and an array of its lengths.
    bool isFlatArrayVariable(const DeclaredSymbol &symbol) const;

    // Expression parts, appended to out.
    void emitVariableExpression(QString &out, const BoundVariableExpression &expression);
    void emitOperand(QString &out, const BoundExpression &expression);
    void emitUnaryExpression(QString &out, const BoundUnaryExpression &expression);
    void emitBinaryExpression(QString &out, const BoundBinaryExpression &expression);
    // A link inside a flat chain is written without parentheses of its own.
    void emitArithmeticExpression(QString &out, const BoundBinaryExpression &expression,
                                  QStringView op, bool inFlatChain = false);
    void emitLogicalExpression(QString &out, const BoundBinaryExpression &expression,
                               bool inFlatChain = false);
    void emitConcatenation(QString &out, std::span<const BoundExpression *const> parts);
    // Integer + - * and comparisons where the language computes an Integer and whole literals
    // in Double; false, writing nothing, where the expression is no such tree.
    bool tryEmitExactInteger(QString &out, const BoundExpression &expression);
    bool tryEmitExactComparison(QString &out, const BoundBinaryExpression &comparison,
                                QStringView op);
    void emitExactValue(QString &out, const BoundExpression &expression);
    bool isCheckedIntegerDivision(const BoundBinaryExpression &expression) const;
    void emitCheckedIntegerDivision(QString &out, const BoundBinaryExpression &expression);
    void emitStringOperand(QString &out, const BoundExpression &expression);
    void emitMemberAccessExpression(QString &out, const BoundMemberAccessExpression &expression);
    void emitNewExpression(QString &out, const BoundNewExpression &expression);
    // Whether the unit defines the per-type helpers that give and release the type's
    // runtime-managed arrays (user types only; the header defines the built-in ones).
    bool hasObjectArrayHelpers(QStringView typeName) const;
    void emitInvocationExpression(QString &out, const BoundInvocationExpression &expression);
    void emitSystemFunctionCall(QString &out, const BoundSystemFunctionCallExpression &call);
    void emitFreeCall(QString &out, const BoundExpression &objectValue);
    QString emitObjectReferenceAddress(const BoundExpression &expression);
    void emitIndexExpression(QString &out, const BoundIndexExpression &expression);
    void emitCheckedIndex(QString &out, const BoundExpression &index, const IndexedArrayRoot &root,
                          int dimension);
    void emitTotalArrayLengthExpression(QString &out, const IndexedArrayRoot &root);
    void emitArrayStrideExpression(QString &out, const IndexedArrayRoot &root, int startDimension);
    void emitArrayLenCall(QString &out, const BoundSystemFunctionCallExpression &call);
    void emitArrayArgument(QString &out, const BoundExpression &argument, int expectedRank);
    void emitLoadImagePixelsCall(QString &out, const BoundSystemFunctionCallExpression &call);
    void emitUpdateImagePixelsCall(QString &out, const BoundSystemFunctionCallExpression &call);
    bool requiresCoercion(const BoundExpression &expression, eSemanticType targetType,
                          const std::optional<QString> &targetUserDefinedTypeName) const;
    bool isNullReference(const BoundExpression &expression) const;
    bool isFloatingInC(const BoundExpression &expression) const;
    bool isIntInC(const BoundExpression &expression) const;
    // Whether C computes the value at file scope. Clang also folds constant objects there when
    // they size an array, not when they initialise another object.
    bool isFileScopeConstant(const BoundExpression &expression, eSemanticType targetType,
                             bool foldsConstantObjects = false) const;
    // An array whose size is known only when its Dim runs: a size converted from another type,
    // which may come out negative, or at top level one that C cannot fix at file scope. Such an
    // array of one dimension is runtime-managed; of several, only at top level, flat.
    bool isSizedWhenDimRuns(const BoundVariableDeclaration &declaration, bool topLevel) const;

    // Declarations at the start of a routine or block.
    void emitHoistedResizableArrays(const BoundVariableDeclarations &declarations, int indent);
};

} // namespace Morvane
