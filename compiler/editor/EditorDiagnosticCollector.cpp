/*
 * Walks a parsed program and reports the calls that an editor can flag: names that are neither a
 * routine nor a runtime helper, and helpers called with the wrong number or types of arguments.
 * The walk descends from statements into their blocks and expressions, skips statements of other
 * files and appends diagnostics as it meets them. The names and types it checks against come from
 * the semantic model and the helper catalogue, in tables that live as long as one walk. The
 * underlined length is measured separately, on the raw text of the editor line.
 */
#include "EditorDiagnosticCollector.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/RuntimeHelperFacts.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/NameMap.h"
#include "support/PathRules.h"
#include "syntax/SyntaxTree.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Morvane {

namespace {

// A name compared ordinally ignoring case, borrowed from text that outlives the table.
struct BorrowedName {
    QStringView text;

    friend bool operator==(BorrowedName a, BorrowedName b) { return namesEqual(a.text, b.text); }
    // The hash has to ignore case just as the equality does, or a call written in another case
    // than the declaration would miss its entry.
    friend size_t qHash(BorrowedName name, size_t seed = 0) {
        return NameKey(name.text).hash() ^ seed;
    }
};

// The known routine names in one table, so that an invocation costs one lookup: the
// program's routines without a signature, the runtime helpers with theirs. A routine named
// like a helper is checked as the helper. The model and the helper catalogue own the names.
using InvocableNames = QHash<BorrowedName, const RuntimeHelperSignature *>;

InvocableNames CollectInvocableNames(const SemanticModel &model) {
    const NameMap<RuntimeHelperSignature> &helpers = RuntimeHelperFacts::Signatures();
    InvocableNames names;
    // An upper bound that avoids rehashing while the table fills; a routine named like a helper is
    // counted twice but takes one entry.
    names.reserve((model.Routines ? qsizetype(model.Routines->size()) : 0) + helpers.size());
    if (model.Routines)
        for (const RoutineSymbol &routine : *model.Routines)
            names.insert(BorrowedName{routine.Name}, nullptr);
    // Helpers go in last because QHash::insert replaces the value of an existing key: a routine's
    // null gives way to the signature of the helper with the same name.
    for (const auto &helper : helpers)
        names.insert(BorrowedName{helper.name}, &helper.value);
    return names;
}

// The runtime helper that a system function's display name names, if any; a table by
// function, as the display name is made anew on each call.
const RuntimeHelperSignature *runtimeHelperOf(eSystemFunction function) {
    // Filled on the first call; the initialization of a local static is thread-safe, so analyses
    // on several threads can share the table. The index is the function's numeric value, which
    // must therefore lie between 0 and SystemFunctionCount - 1. A function whose display name is
    // no helper's keeps a null entry.
    static const auto helpers = [] {
        std::array<const RuntimeHelperSignature *, SystemFunctionCount> table{};
        for (int i = 0; i < SystemFunctionCount; ++i)
            table[std::size_t(i)] = RuntimeHelperFacts::Signatures().find(
                SystemFunctionFacts::GetDisplayName(eSystemFunction(i)));
        return table;
    }();
    return helpers[std::size_t(function)];
}

// Globals, then each routine's parameters and locals; the first entry of a name stays.
NameMap<eSemanticType> CollectKnownSymbolTypes(const SemanticModel &model) {
    NameMap<eSemanticType> types;
    const auto add = [&types](const DeclaredSymbolList &symbols) {
        if (symbols)
            for (const DeclaredSymbol &symbol : *symbols)
                types.insert(symbol.Name, symbol.Type);
    };
    // The order of these calls decides the type of a shared name: a global x of type Integer is
    // added before a routine's local x of type String, so x counts as Integer.
    add(model.GlobalSymbols);
    if (model.Routines)
        for (const RoutineSymbol &routine : *model.Routines) {
            add(routine.Parameters);
            add(routine.Locals);
        }
    return types;
}

// A decimal literal is a double even when written as a whole number; a whole value counts as
// Integer here, so KeyDown(65) passes while KeyDown(1.5) does not.
eSemanticType literalType(const LiteralValue &value) {
    if (std::holds_alternative<bool>(value))
        return eSemanticType::Boolean;
    if (std::holds_alternative<qint64>(value))
        return eSemanticType::Integer;
    // The finite test is needed because truncating an infinity gives the same infinity, which
    // would then pass as a whole number. So 2.0 gives Integer, while 2.5 and an infinity give
    // Double.
    if (const double *number = std::get_if<double>(&value))
        return std::isfinite(*number) && std::trunc(*number) == *number ? eSemanticType::Integer
                                                                        : eSemanticType::Double;
    return eSemanticType::String;
}

// Accepts equal types and widening only: Integer fits Float and Double, and Float fits Double, but
// Double does not fit Float and no other number fits Integer. An argument of type Unknown passes,
// so a type that was not settled causes no message.
bool AreCompatibleTypes(eSemanticType actual, eSemanticType expected) {
    if (actual == expected || actual == eSemanticType::Unknown)
        return true;
    if (expected == eSemanticType::Double)
        return actual == eSemanticType::Float || actual == eSemanticType::Integer;
    if (expected == eSemanticType::Float)
        return actual == eSemanticType::Integer;
    return false;
}

// The physical lines as the editor shows them; a lone CR stays inside its line.
QStringList SplitEditorLines(const QString &text) {
    // Works on a copy, since replace changes the string in place. The split keeps empty parts, so
    // the entry at index n is line n + 1 even after blank lines.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
}

// The editor lines, the known names and the symbol types are made on first need: most
// programs have few diagnostics and few runtime-helper calls.
class DiagnosticWalk {
public:
    // Keeps references to the model, the text and the path, so the caller's objects must outlive
    // the walk. The remembered file name starts as the document path itself.
    DiagnosticWalk(const SemanticModel &model, const QString &bufferText,
                   const QString &documentPath)
        : m_model(model)
        , m_bufferText(bufferText)
        , m_documentPath(documentPath)
        , m_documentFileName(documentPath) {}

    void CollectStatementDiagnostics(SyntaxList<StatementSyntax> statements);

    // Moves the list out, so it is meant to be called once, after the walk.
    std::vector<EditorDiagnostic> takeDiagnostics() { return std::move(m_diagnostics); }

private:
    void collectBlock(const BlockSyntax *block);
    void collectStatement(const StatementSyntax &statement);
    void collectExpressions(SyntaxList<ExpressionSyntax> expressions);
    void CollectExpressionDiagnostics(const ExpressionSyntax *expression);
    void collectInvocation(const InvocationExpressionSyntax &invocation);

    std::optional<EditorDiagnostic>
    CreateRuntimeHelperDiagnostic(const QString &fileName, const QString &name, int line,
                                  int column, SyntaxList<ExpressionSyntax> arguments,
                                  const RuntimeHelperSignature &signature);
    std::optional<eSemanticType> TryGetEditorExpressionType(const ExpressionSyntax &expression);
    bool isDocumentFile(const QString &fileName);
    int spanLength(int line, int column, const QString &name);
    const InvocableNames &invocableNames();
    const NameMap<eSemanticType> &symbolTypes();

    const SemanticModel &m_model;
    const QString &m_bufferText;
    const QString &m_documentPath;
    // The text of the last file name found to be the document's.
    QString m_documentFileName;
    std::optional<InvocableNames> m_invocableNames;
    std::optional<QStringList> m_editorLines;
    std::optional<NameMap<eSemanticType>> m_symbolTypes;
    std::vector<EditorDiagnostic> m_diagnostics;
};

// The statements of one file share its name's text, so a name seen before matches by identity.
bool DiagnosticWalk::isDocumentFile(const QString &fileName) {
    // Equal address and equal size mean the same characters, which saves the path comparison for
    // nearly every statement that shares the remembered name.
    if (fileName.constData() == m_documentFileName.constData() &&
        fileName.size() == m_documentFileName.size())
        return true;
    if (!samePath(fileName, m_documentPath))
        return false;
    // Holding a QString rather than a bare pointer keeps the shared text alive, so its address
    // cannot be reused by another name while later statements are compared with it.
    m_documentFileName = fileName;
    return true;
}

// Takes a 1-based line and column in the buffer's file. The name's length is the fallback for a
// call whose parentheses cannot be followed on that line.
int DiagnosticWalk::spanLength(int line, int column, const QString &name) {
    if (!m_editorLines)
        m_editorLines = SplitEditorLines(m_bufferText);
    return EditorDiagnosticCollector::GetInvocationSpanLength(*m_editorLines, line, column,
                                                              int(name.size()));
}

const InvocableNames &DiagnosticWalk::invocableNames() {
    // Built once and not replaced afterwards, so the returned reference stays valid for the rest
    // of the walk.
    if (!m_invocableNames)
        m_invocableNames = CollectInvocableNames(m_model);
    return *m_invocableNames;
}

const NameMap<eSemanticType> &DiagnosticWalk::symbolTypes() {
    if (!m_symbolTypes)
        m_symbolTypes = CollectKnownSymbolTypes(m_model);
    return *m_symbolTypes;
}

// Nested blocks come back through here, so the file test applies at every level and not just at
// the top. It matters for positions as well: spans are measured in the buffer's text, where a line
// number of another file would point at unrelated code.
void DiagnosticWalk::CollectStatementDiagnostics(SyntaxList<StatementSyntax> statements) {
    for (const auto &statement : *statements)
        if (isDocumentFile(statement->FileName))
            collectStatement(*statement);
}

void DiagnosticWalk::collectBlock(const BlockSyntax *block) {
    if (block)
        CollectStatementDiagnostics(block->Statements);
}

void DiagnosticWalk::collectExpressions(SyntaxList<ExpressionSyntax> expressions) {
    for (const auto &expression : *expressions)
        CollectExpressionDiagnostics(expression);
}

// Dispatches on the statement's kind and hands its expressions and blocks on, which makes the walk
// recursive through collectBlock. The order of the visits within a case is the order in which
// diagnostics appear in the result.
void DiagnosticWalk::collectStatement(const StatementSyntax &statement) {
    switch (statement.kind()) {
    case eSyntaxKind::ExpressionStatementSyntax:
        CollectExpressionDiagnostics(
            static_cast<const ExpressionStatementSyntax &>(statement).Expression);
        return;
    case eSyntaxKind::AssignmentStatementSyntax: {
        const auto &assignment = static_cast<const AssignmentStatementSyntax &>(statement);
        // The target is walked too, since an indexed target can hold calls in its indices.
        CollectExpressionDiagnostics(assignment.Target);
        CollectExpressionDiagnostics(assignment.Value);
        return;
    }
    case eSyntaxKind::ConstStatementSyntax:
        for (const auto &constant : *static_cast<const ConstStatementSyntax &>(statement).Constants)
            CollectExpressionDiagnostics(constant->Value);
        return;
    case eSyntaxKind::DimStatementSyntax:
        // The dimensions are walked because a call may stand in any of them; the variable's name
        // needs no check here.
        for (const auto &variable : *static_cast<const DimStatementSyntax &>(statement).Variables)
            collectExpressions(variable->Dimensions);
        return;
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
        CollectExpressionDiagnostics(ifStatement.Condition);
        collectBlock(ifStatement.ThenBlock);
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            CollectExpressionDiagnostics(clause->Condition);
            collectBlock(clause->Body);
        }
        collectBlock(ifStatement.ElseBlock);
        return;
    }
    case eSyntaxKind::WhileStatementSyntax: {
        const auto &whileStatement = static_cast<const WhileStatementSyntax &>(statement);
        CollectExpressionDiagnostics(whileStatement.Condition);
        CollectStatementDiagnostics(whileStatement.Statements);
        return;
    }
    case eSyntaxKind::ForStatementSyntax: {
        const auto &forStatement = static_cast<const ForStatementSyntax &>(statement);
        CollectExpressionDiagnostics(forStatement.StartValue);
        CollectExpressionDiagnostics(forStatement.EndValue);
        CollectExpressionDiagnostics(forStatement.StepValue);
        collectBlock(forStatement.Body);
        return;
    }
    case eSyntaxKind::RepeatStatementSyntax: {
        const auto &repeat = static_cast<const RepeatStatementSyntax &>(statement);
        // The body goes first because the Until condition follows it in the source.
        collectBlock(repeat.Body);
        CollectExpressionDiagnostics(repeat.UntilCondition);
        return;
    }
    case eSyntaxKind::DoLoopStatementSyntax: {
        const auto &loop = static_cast<const DoLoopStatementSyntax &>(statement);
        CollectExpressionDiagnostics(loop.Condition);
        collectBlock(loop.Body);
        return;
    }
    case eSyntaxKind::SelectStatementSyntax: {
        const auto &select = static_cast<const SelectStatementSyntax &>(statement);
        CollectExpressionDiagnostics(select.Expression);
        for (const auto &clause : *select.Cases) {
            for (const auto &item : *clause->Items) {
                // A null item is skipped here because its kind is read next, unlike null
                // expressions, which the expression walk ignores by itself.
                if (!item)
                    continue;
                if (item->kind() == eSyntaxKind::CaseValueSyntax) {
                    CollectExpressionDiagnostics(static_cast<const CaseValueSyntax &>(*item).Value);
                } else if (item->kind() == eSyntaxKind::CaseRangeSyntax) {
                    const auto &range = static_cast<const CaseRangeSyntax &>(*item);
                    CollectExpressionDiagnostics(range.Start);
                    CollectExpressionDiagnostics(range.End);
                }
            }
            collectBlock(clause->Body);
        }
        collectBlock(select.DefaultCase);
        return;
    }
    case eSyntaxKind::FunctionDeclarationStatementSyntax:
        collectBlock(static_cast<const FunctionDeclarationStatementSyntax &>(statement).Body);
        return;
    case eSyntaxKind::SubDeclarationStatementSyntax:
        collectBlock(static_cast<const SubDeclarationStatementSyntax &>(statement).Body);
        return;
    case eSyntaxKind::ReturnStatementSyntax:
        CollectExpressionDiagnostics(
            static_cast<const ReturnStatementSyntax &>(statement).Expression);
        return;
    // Kinds without a case add no diagnostics. A new statement kind that holds expressions or
    // blocks needs a case above, or the calls inside it go unchecked.
    default:
        return;
    }
}

void DiagnosticWalk::CollectExpressionDiagnostics(const ExpressionSyntax *expression) {
    // Callers pass optional parts unchecked, such as the value of a Return, so null means there is
    // nothing to visit.
    if (!expression)
        return;
    switch (expression->kind()) {
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        CollectExpressionDiagnostics(
            static_cast<const ParenthesizedExpressionSyntax &>(*expression).Expression);
        return;
    case eSyntaxKind::MemberAccessExpressionSyntax:
        CollectExpressionDiagnostics(
            static_cast<const MemberAccessExpressionSyntax &>(*expression).Target);
        return;
    case eSyntaxKind::IndexExpressionSyntax: {
        const auto &index = static_cast<const IndexExpressionSyntax &>(*expression);
        CollectExpressionDiagnostics(index.Target);
        collectExpressions(index.Indices);
        return;
    }
    case eSyntaxKind::UnaryExpressionSyntax:
        CollectExpressionDiagnostics(
            static_cast<const UnaryExpressionSyntax &>(*expression).Operand);
        return;
    case eSyntaxKind::BinaryExpressionSyntax: {
        const auto &binary = static_cast<const BinaryExpressionSyntax &>(*expression);
        CollectExpressionDiagnostics(binary.Left);
        CollectExpressionDiagnostics(binary.Right);
        return;
    }
    case eSyntaxKind::SystemFunctionCallExpressionSyntax: {
        const auto &call = static_cast<const SystemFunctionCallExpressionSyntax &>(*expression);
        // Arguments come before the call itself, so the diagnostics of an inner call precede those
        // of the call around it.
        collectExpressions(call.Arguments);
        // Only a system function that is also a runtime helper has a signature to check against;
        // for the others just the arguments are walked.
        if (const RuntimeHelperSignature *signature = runtimeHelperOf(call.Function))
            if (auto diagnostic = CreateRuntimeHelperDiagnostic(
                    call.FileName, SystemFunctionFacts::GetDisplayName(call.Function),
                    call.LineNumber, call.ColumnNumber, call.Arguments, *signature))
                m_diagnostics.push_back(std::move(*diagnostic));
        return;
    }
    case eSyntaxKind::InvocationExpressionSyntax:
        collectInvocation(static_cast<const InvocationExpressionSyntax &>(*expression));
        return;
    // Literals and plain identifiers end the recursion here. A bare name is therefore not
    // reported; names are looked up only as the target of an invocation.
    default:
        return;
    }
}

// Walks the arguments, then judges the target. A target that is not a plain identifier is walked
// as an expression, as it has no name to look up. A plain name has three outcomes: a routine of
// the program is accepted, a helper has its arguments checked, and a name in neither group is
// reported as unknown.
void DiagnosticWalk::collectInvocation(const InvocationExpressionSyntax &invocation) {
    collectExpressions(invocation.Arguments);
    if (!invocation.Target ||
        invocation.Target->kind() != eSyntaxKind::IdentifierExpressionSyntax) {
        CollectExpressionDiagnostics(invocation.Target);
        return;
    }
    const auto &identifier = static_cast<const IdentifierExpressionSyntax &>(*invocation.Target);
    const QString &name = identifier.Name;
    const InvocableNames &known = invocableNames();
    // Being absent and having a null value differ: an absent name is unknown, while null marks a
    // routine that is known but has no signature to check. The arguments of such a routine are not
    // compared with its parameters here.
    if (const auto entry = known.constFind(BorrowedName{name}); entry != known.cend()) {
        if (const RuntimeHelperSignature *signature = *entry)
            if (auto diagnostic = CreateRuntimeHelperDiagnostic(
                    invocation.FileName, name, identifier.LineNumber, identifier.ColumnNumber,
                    invocation.Arguments, *signature))
                m_diagnostics.push_back(std::move(*diagnostic));
        return;
    }
    m_diagnostics.push_back(EditorDiagnostic{
        QStringLiteral("unknown routine '") + name + u'\'', identifier.LineNumber,
        identifier.ColumnNumber, spanLength(identifier.LineNumber, identifier.ColumnNumber, name),
        identifier.FileName});
}

// Gives at most one diagnostic for a call: either the argument count is wrong, or the first
// argument of an incompatible type is named. An empty message doubles as the sign that nothing was
// found.
std::optional<EditorDiagnostic> DiagnosticWalk::CreateRuntimeHelperDiagnostic(
    const QString &fileName, const QString &name, int line, int column,
    SyntaxList<ExpressionSyntax> arguments, const RuntimeHelperSignature &signature) {
    const auto &parameters = *signature.Parameters;
    QString message;
    // This test also guards the loop below, which uses one index for both lists. A helper with two
    // parameters called with three arguments gets "expects 2 argument(s)" and no type check.
    if (arguments->size() != parameters.size()) {
        message = QStringLiteral("runtime helper '") + signature.Name +
                  QStringLiteral("' expects ") + QString::number(qsizetype(parameters.size())) +
                  QStringLiteral(" argument(s)");
    } else {
        for (std::size_t i = 0; i < parameters.size() && message.isEmpty(); ++i) {
            const std::optional<eSemanticType> type = TryGetEditorExpressionType(*(*arguments)[i]);
            // No type means that the expression could not be judged, and such an argument passes.
            if (type && !AreCompatibleTypes(*type, parameters[i].Type))
                message = QStringLiteral("runtime helper '") + signature.Name +
                          QStringLiteral("' expects argument '") + parameters[i].Name +
                          QStringLiteral("' to be ") + toString(parameters[i].Type);
        }
        if (message.isEmpty())
            return std::nullopt;
    }
    return EditorDiagnostic{message, line, column, spanLength(line, column, name), fileName};
}

// Finds a type from the expression's form and the known names, without full inference. Kinds that
// have no case, binary expressions among them, give no type, so the caller accepts them rather
// than risk a wrong message.
std::optional<eSemanticType>
DiagnosticWalk::TryGetEditorExpressionType(const ExpressionSyntax &expression) {
    switch (expression.kind()) {
    case eSyntaxKind::LiteralExpressionSyntax:
        return literalType(static_cast<const LiteralExpressionSyntax &>(expression).Value);
    case eSyntaxKind::IdentifierExpressionSyntax: {
        const QString &name = static_cast<const IdentifierExpressionSyntax &>(expression).Name;
        // Runtime constants are tried before the program's symbols, so a symbol with the name of a
        // constant counts as Integer whatever its declared type.
        if (RuntimeConstants::Names().contains(name))
            return eSemanticType::Integer;
        if (const eSemanticType *type = symbolTypes().find(name))
            return *type;
        return std::nullopt;
    }
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return TryGetEditorExpressionType(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression);
    case eSyntaxKind::UnaryExpressionSyntax: {
        const auto &unary = static_cast<const UnaryExpressionSyntax &>(expression);
        // Not gives no type, while the other operators keep the type of their operand: a negated
        // 2.5 is still Double.
        if (unary.Operator == eUnaryOperator::Not)
            return std::nullopt;
        return TryGetEditorExpressionType(*unary.Operand);
    }
    case eSyntaxKind::SystemFunctionCallExpressionSyntax:
        return SystemFunctionFacts::GetResultType(
            static_cast<const SystemFunctionCallExpressionSyntax &>(expression).Function);
    case eSyntaxKind::InvocationExpressionSyntax: {
        const auto &target = static_cast<const InvocationExpressionSyntax &>(expression).Target;
        if (!target || target->kind() != eSyntaxKind::IdentifierExpressionSyntax)
            return std::nullopt;
        // Only helpers have a result type here. A call of the program's own routine gives no type,
        // unless it is named like a helper, in which case it counts as the helper, as in the table
        // of invocable names.
        if (const RuntimeHelperSignature *signature = RuntimeHelperFacts::Signatures().find(
                static_cast<const IdentifierExpressionSyntax &>(*target).Name))
            return signature->ResultType;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::vector<EditorDiagnostic> EditorDiagnosticCollector::CollectEditorDiagnostics(
    const ProgramSyntax &program, const SemanticModel &model, const QString &bufferText,
    const QString &documentPath) {
    // A new walk for each call, so the tables and the remembered file name are not shared between
    // analyses.
    DiagnosticWalk walk(model, bufferText, documentPath);
    walk.CollectStatementDiagnostics(program.Statements);
    return walk.takeDiagnostics();
}

// Measures from the column to the parenthesis that closes the call, or gives the fallback length
// if there is none on the line. For KeyDown(65) at column 1 with fallback 7, the scan starts at
// index 7, finds the closing parenthesis at index 10 and returns 10 - 0 + 1 = 11.
int EditorDiagnosticCollector::GetInvocationSpanLength(const QStringList &editorLines, int line,
                                                       int column, int fallbackLength) {
    if (line < 1 || line > editorLines.size())
        return fallbackLength;
    const QString &text = editorLines[line - 1];
    const qsizetype length = text.size();
    // An empty line has to leave before the clamp, whose upper bound would be -1 and so lie below
    // its lower bound, which std::clamp does not allow.
    if (length == 0)
        return fallbackLength;
    // Turns the 1-based column into an index; a column beyond the end of the line lands on its
    // last character.
    const qsizetype start = std::clamp<qsizetype>(column - 1, 0, length - 1);
    // Steps over the name, which is taken to be fallbackLength characters long, and then over
    // white space, so that a call written with a space before its parenthesis is still measured in
    // full.
    qsizetype i = std::min(length, start + fallbackLength);
    while (i < length && text[i].isSpace())
        ++i;
    // A call without parentheses underlines just the name.
    if (i >= length || text[i] != u'(')
        return fallbackLength;

    int depth = 0;
    bool inString = false;
    // Starts on the opening parenthesis, so the depth is 1 after the first step. Parentheses
    // inside string literals are skipped, since they do not belong to the call's nesting.
    for (; i < length; ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'"') {
                // A doubled quote is a quote within the string and does not end it; both
                // characters are passed over, so the string "a"")" ends at its last quote.
                if (i + 1 < length && text[i + 1] == u'"')
                    ++i;
                else
                    inString = false;
            }
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Depth 1 means that this closes the call's own list. In f(g(1)) the first closing
            // parenthesis lowers the depth from 2 to 1, and the second, at index 6, gives a length
            // of 7.
            if (depth == 1)
                return int(i - start + 1);
            --depth;
        }
    }
    // The list is not closed on this line, because it goes on below or is still being typed, so
    // only the name is underlined.
    return fallbackLength;
}

} // namespace Morvane
