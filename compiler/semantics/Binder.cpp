/*
 * Turns a semantic model into a bound tree, in which expressions carry their types and names are
 * tied to symbols. Bind checks the model and creates a State, whose constructor indexes the
 * model's routines, types, enums and declared symbols; BindProgram then walks the syntax
 * recursively, handing a Scope down and reading types back up from the bound operands. A block's
 * declarations have to be in its scope before its statements are bound, and in a routine the
 * explicit ones go in before the implicit ones. Records of the model are shared, not copied, and a
 * declaration that the model does not know ends in an InvalidOperationError.
 */
#include "Binder.h"

#include "BinaryResultType.h"
#include "BinderScope.h"
#include "BoundTree.h"
#include "IdentifierTypeFacts.h"
#include "StatementWalk.h"
#include "SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/NameComparison.h"
#include "syntax/SyntaxTree.h"

#include <QHash>

namespace Morvane {

namespace {

// The model's own record inside one of its lists: shares the list, copies nothing.
template <typename T>
std::shared_ptr<const T> sharedElement(const std::shared_ptr<const std::vector<T>> &list,
                                       const T &element) {
    // The aliasing constructor points at the element but counts references on the list, so one
    // symbol held by the bound tree keeps the whole vector alive. The element must belong to that
    // very list.
    return std::shared_ptr<const T>(list, &element);
}

// The list is mutable while it is being filled; handing it to a bound node converts it to the
// node's pointer type without copying the elements.
template <typename T>
std::shared_ptr<std::vector<std::shared_ptr<const T>>> newList() {
    return std::make_shared<std::vector<std::shared_ptr<const T>>>();
}

struct DeclaredSymbolKey {
    QString Name;
    QString FileName;
    eDeclaredSymbolKind Kind;
    int LineNumber;
    int ColumnNumber;

    // Compares the name as a plain QString, so letter case counts here, unlike in the look-ups
    // that go through namesEqual.
    bool operator==(const DeclaredSymbolKey &) const = default;
};

// QHash finds this overload by argument-dependent lookup. It has to cover no field that operator==
// leaves out, or equal keys could land in different buckets; a field added to the key belongs in
// both.
size_t qHash(const DeclaredSymbolKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.Name, key.FileName, int(key.Kind), key.LineNumber,
                      key.ColumnNumber);
}

DeclaredSymbolKey keyOf(const DeclaredSymbol &symbol) {
    return {symbol.Name, symbol.FileName, symbol.Kind, symbol.LineNumber, symbol.ColumnNumber};
}

QString syntaxTypeName(const SyntaxNode &node) {
    return toString(node.kind());
}

BoundSourceLocation GetLocation(const StatementSyntax &statement) {
    return {statement.FileName, statement.LineNumber, statement.ColumnNumber};
}

// A block has no position of its own here: it takes that of its first statement, and an empty or
// absent list gives the Empty location instead of reading front() of nothing.
BoundSourceLocation GetBlockLocation(const BlockSyntax &block) {
    if (!block.Statements || block.Statements->empty())
        return BoundSourceLocation::Empty();
    return GetLocation(*block.Statements->front());
}

// Maps the alternative held by the literal's variant to a semantic type at compile time. The last
// branch takes whatever is not bool, double or qint64, so an alternative added to LiteralValue
// would silently count as a String until it gets a branch.
eSemanticType GetLiteralType(const LiteralValue &value) {
    return std::visit(
        [](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            // decay_t has stripped the const reference from V, without which none of these
            // comparisons would match.
            if constexpr (std::is_same_v<V, bool>)
                return eSemanticType::Boolean;
            else if constexpr (std::is_same_v<V, double>)
                return eSemanticType::Double;
            else if constexpr (std::is_same_v<V, qint64>)
                return eSemanticType::Integer;
            else
                return eSemanticType::String;
        },
        value);
}

// Builds the same node that BindExpression makes for a written literal, with the type in both
// places, so later stages cannot tell a supplied argument from a typed one. The caller has to pass
// a type that fits the variant's alternative.
std::shared_ptr<const BoundExpression> suppliedLiteral(eSemanticType type, LiteralValue value) {
    return std::make_shared<const BoundLiteralExpression>(type, std::nullopt, std::move(value),
                                                          type);
}

// Completes the calls whose trailing or leading arguments have defaults, so the emitter always
// sees the full argument list. Any other count stays as written.
void supplyDefaultArguments(eSystemFunction function,
                            std::vector<std::shared_ptr<const BoundExpression>> &arguments) {
    // Taken before anything is added, so the cases test the number of arguments as written and not
    // the growing list.
    const auto count = arguments.size();
    const auto append = [&](eSemanticType type, LiteralValue value) {
        arguments.push_back(suppliedLiteral(type, std::move(value)));
    };
    // Used where the optional argument is the leading one: the written argument moves to second
    // place and keeps its own bound node.
    const auto prepend = [&](eSemanticType type, LiteralValue value) {
        arguments.insert(arguments.begin(), suppliedLiteral(type, std::move(value)));
    };
    switch (function) {
    case eSystemFunction::Graphics:
        if (count == 2)
            append(eSemanticType::Boolean, false);
        break;
    case eSystemFunction::OpenFile:
        if (count == 1)
            append(eSemanticType::Boolean, false);
        break;
    case eSystemFunction::Terminate:
        // The qint64 cast picks the variant alternative that stands for an Integer, in step with
        // the type given beside it.
        if (count == 0)
            append(eSemanticType::Integer, qint64(0));
        break;
    case eSystemFunction::PlayBGM:
        if (count == 1)
            append(eSemanticType::Boolean, true);
        break;
    // No argument gives the pair (0.0, 1.0). A single one is the upper bound, so Rnd(5) becomes
    // Rnd(0.0, 5), while a call with two stays untouched.
    case eSystemFunction::Rnd:
        if (count == 0) {
            append(eSemanticType::Double, 0.0);
            append(eSemanticType::Double, 1.0);
        } else if (count == 1) {
            prepend(eSemanticType::Double, 0.0);
        }
        break;
    // Rand(6) becomes Rand(1, 6): the lower bound is the one supplied. A call without arguments is
    // left as it is.
    case eSystemFunction::Rand:
        if (count == 1)
            prepend(eSemanticType::Integer, qint64(1));
        break;
    case eSystemFunction::PlayVideo:
        if (count == 1)
            append(eSemanticType::Boolean, false);
        break;
    case eSystemFunction::StrPos:
    case eSystemFunction::ChrPos:
        if (count == 2)
            append(eSemanticType::Boolean, false);
        break;
    case eSystemFunction::DrawNineSlice:
        if (count == 9)
            append(eSemanticType::Boolean, false);
        break;
    case eSystemFunction::DrawImageEx:
        if (count == 4)
            append(eSemanticType::Double, 1.0);
        break;
    case eSystemFunction::DrawSpriteEx:
        if (count == 5)
            append(eSemanticType::Double, 1.0);
        break;
    case eSystemFunction::SetDrawColor:
        if (count == 3)
            append(eSemanticType::Integer, qint64(255));
        break;
    default:
        break;
    }
}

// Adds a symbol under its name; a second one of the same name is a broken invariant.
template <typename T>
void addByName(NameMap<std::shared_ptr<const T>> &map, std::shared_ptr<const T> symbol,
               const QString &what) {
    // Copied first because the symbol is moved into the insert call, while the name is still
    // needed as the key and, on failure, for the message.
    const QString name = symbol->Name;
    if (!map.insert(name, std::move(symbol)))
        throw InvalidOperationError(QStringLiteral("Duplicate ") + what + QStringLiteral(" '") +
                                    name + QStringLiteral("' in semantic model"));
}

} // namespace

// Holds the indexes for a single run of Bind. The maps are filled by the constructor and only read
// afterwards; what changes during binding is the Scope objects, which live on the stack of the
// methods that open them.
class Binder::State {
public:
    explicit State(std::shared_ptr<const SemanticModel> model)
        : m_model(std::move(model)) {
        // Reads m_model, not the parameter, which the initialiser has already moved from.
        // Routines, types and enums have separate tables, so a type and a routine may share a
        // name, but two routines may not.
        for (const RoutineSymbol &routine : listOf(m_model->Routines))
            addByName(m_routines, sharedElement(m_model->Routines, routine),
                      QStringLiteral("routine"));
        for (const TypeSymbol &type : listOf(m_model->Types))
            addByName(m_types, sharedElement(m_model->Types, type), QStringLiteral("type"));
        for (const EnumSymbol &enumSymbol : listOf(m_model->Enums))
            addByName(m_enums, sharedElement(m_model->Enums, enumSymbol), QStringLiteral("enum"));
        CreateDeclaredSymbolMap();
    }

    // Binds in two groups: routines go to one list and the remaining top-level statements to
    // another, each in source order. A call may precede the routine it names, because calls are
    // resolved through m_routines and not through what has been bound so far.
    std::shared_ptr<const BoundProgram> BindProgram() {
        Scope root;
        CreateGlobalScope(root);
        const auto &statements = m_model->Program->Statements;
        // Runs before the loop, so the top-level constants and variables are in the scope when the
        // first statement is bound. The loop depends on it, as binding a name goes straight to
        // root.Resolve.
        DeclareStatementSymbols(*statements, root);
        auto boundStatements = newList<BoundStatement>();
        auto routines = newList<BoundRoutine>();
        for (const auto &statement : *statements) {
            switch (statement->kind()) {
            // These yield no bound node: their content reaches the tree through m_types and
            // m_enums, which the constructor filled from the model.
            case eSyntaxKind::TypeDeclarationStatementSyntax:
            case eSyntaxKind::EnumDeclarationStatementSyntax:
                break;
            case eSyntaxKind::FunctionDeclarationStatementSyntax: {
                const auto &function =
                    static_cast<const FunctionDeclarationStatementSyntax &>(*statement);
                // Routines do not receive root; BindRoutineBody builds its own scope for the
                // globals. Names that top-level statements add to root while they are bound
                // therefore stay out of the routines.
                routines->push_back(
                    BindRoutine(function.Name, *function.Parameters, *function.Body));
                break;
            }
            case eSyntaxKind::SubDeclarationStatementSyntax: {
                const auto &sub = static_cast<const SubDeclarationStatementSyntax &>(*statement);
                routines->push_back(BindRoutine(sub.Name, *sub.Parameters, *sub.Body));
                break;
            }
            default:
                boundStatements->push_back(BindStatement(*statement, root));
                break;
            }
        }
        return std::make_shared<const BoundProgram>(m_model, std::move(boundStatements),
                                                    std::move(routines));
    }

private:
    // Lets the loops treat a null list like an empty one. The empty vector is static because a
    // reference is returned, and it never yields an element, so sharedElement is not called with a
    // null list from these loops.
    template <typename T>
    static const std::vector<T> &listOf(const std::shared_ptr<const std::vector<T>> &list) {
        static const std::vector<T> empty;
        return list ? *list : empty;
    }

    // Puts globals, parameters and locals of every routine into one table. This works because the
    // key includes the position, so equal names in different routines do not collide; two records
    // that agree in every key field are rejected.
    void CreateDeclaredSymbolMap() {
        const auto add = [this](const DeclaredSymbolList &list) {
            for (const DeclaredSymbol &symbol : listOf(list)) {
                const DeclaredSymbolKey key = keyOf(symbol);
                // Tested explicitly, since QHash::insert would replace the earlier entry without a
                // word.
                if (m_declaredSymbols.contains(key))
                    throw InvalidOperationError(QStringLiteral("Duplicate symbol '") + symbol.Name +
                                                QStringLiteral("' in semantic model"));
                m_declaredSymbols.insert(key, sharedElement(list, symbol));
            }
        };
        add(m_model->GlobalSymbols);
        for (const RoutineSymbol &routine : listOf(m_model->Routines)) {
            add(routine.Parameters);
            add(routine.Locals);
        }
    }

    // Called once for the program and once more for each routine body. The scopes are separate,
    // but the symbols entered point to the same model records, so a global has one identity
    // throughout the tree.
    void CreateGlobalScope(Scope &scope) const {
        for (const DeclaredSymbol &symbol : listOf(m_model->GlobalSymbols))
            scope.declare(symbol.Name, sharedElement(m_model->GlobalSymbols, symbol));
    }

    // Serves declarations, for which a missing record means that model and syntax do not belong
    // together. Calls take another way: BindInvocationExpression queries m_routines itself and
    // accepts an unknown name as external.
    std::shared_ptr<const RoutineSymbol> GetRoutine(const QString &name) const {
        if (const auto *routine = m_routines.find(name))
            return *routine;
        throw InvalidOperationError(QStringLiteral("Missing routine '") + name +
                                    QStringLiteral("' in semantic model"));
    }

    std::shared_ptr<const DeclaredSymbol> GetDeclaredSymbol(const QString &name,
                                                            eDeclaredSymbolKind kind,
                                                            const QString &fileName, int line,
                                                            int column) const {
        const auto found = m_declaredSymbols.constFind({name, fileName, kind, line, column});
        if (found == m_declaredSymbols.cend())
            throw InvalidOperationError(QStringLiteral("Missing symbol '") + name +
                                        QStringLiteral("' in semantic model"));
        return *found;
    }

    // Works for constant, variable and parameter declarators alike, as they share the four fields
    // read here. The kind comes from the caller because the syntax node's name and position do not
    // tell it.
    template <typename Declarator>
    std::shared_ptr<const DeclaredSymbol> GetDeclaredSymbol(const Declarator &declarator,
                                                            eDeclaredSymbolKind kind) const {
        return GetDeclaredSymbol(declarator.Name, kind, declarator.FileName, declarator.LineNumber,
                                 declarator.ColumnNumber);
    }

    // Only the statements of the list itself: nested blocks declare into their own scopes.
    void DeclareStatementSymbols(const SyntaxNodeList<StatementSyntax> &list, Scope &scope) const {
        // Entering the whole list ahead of binding makes a name known from the first statement on:
        // in a = b followed by Dim b, the b that is read is the declared variable. Nested blocks
        // go through the same step in BindNestedBlock.
        for (const auto &statement : list) {
            if (const auto constStatement = syntaxCast<ConstStatementSyntax>(statement)) {
                for (const auto &constant : *constStatement->Constants)
                    scope.declare(constant->Name,
                                  GetDeclaredSymbol(*constant, eDeclaredSymbolKind::Constant));
            } else if (const auto dim = syntaxCast<DimStatementSyntax>(statement)) {
                for (const auto &variable : *dim->Variables)
                    scope.declare(variable->Name,
                                  GetDeclaredSymbol(*variable, eDeclaredSymbolKind::Variable));
            }
        }
    }

    std::shared_ptr<const BoundRoutine>
    BindRoutine(const QString &name, const SyntaxNodeList<ParameterSyntax> &parameters,
                const BlockSyntax &body) {
        // The body is bound while symbol is still held here, since BindRoutineBody reads the kind
        // and return type from it; only then is it moved into the node.
        auto symbol = GetRoutine(name);
        auto boundBody = BindRoutineBody(*symbol, parameters, body);
        return std::make_shared<const BoundRoutine>(std::move(symbol), std::move(boundBody));
    }

    // A routine body binds below globals of its own, not below the program's scope. Its
    // parameters, Result and declarations come first, each with the suffix rule, as the
    // analyzer resolves them; its implicit variables stay in the routine's scope.
    std::shared_ptr<const BoundBlockStatement>
    BindRoutineBody(const RoutineSymbol &routine, const SyntaxNodeList<ParameterSyntax> &parameters,
                    const BlockSyntax &body) {
        Scope globals;
        CreateGlobalScope(globals);
        // Keeps a pointer to globals, so globals has to be declared first and is destroyed last.
        // The child scopes of nested blocks hang below this one in the same way.
        Scope scope(&globals, true);
        for (const auto &parameter : parameters)
            scope.declare(parameter->Name,
                          GetDeclaredSymbol(*parameter, eDeclaredSymbolKind::Parameter));
        // Null for a Sub and for a Function without a usable return type; Result is then not
        // declared and gets no special treatment in the body.
        if (auto result = resultVariable(routine))
            scope.declare(QStringLiteral("Result"), std::move(result));
        DeclareStatementSymbols(*body.Statements, scope);
        // Has to follow the explicit declarations: resolving an assigned name then finds its
        // parameter, Result or Dim symbol, and only a name not found that way can become an
        // implicit variable.
        DeclareImplicitVariables(*body.Statements, scope);
        // Calls BindBlock directly because the scope is already complete. BindNestedBlock would
        // open a further scope and enter the body's declarations a second time.
        return BindBlock(body, scope, GetBlockLocation(body));
    }

    // The analyzer knows a routine's implicit variables before it checks a statement, so a
    // read above the first assignment (c before c$ = ...) finds them ahead of the globals.
    static void DeclareImplicitVariables(const StatementList &statements, Scope &scope) {
        // Works by side effect: the symbol that Resolve returns is dropped, and what counts is
        // that the name is settled in the scope before any statement of the body is bound.
        walkStatements(statements, [&](const StatementSyntax &statement) {
            if (statement.kind() == eSyntaxKind::AssignmentStatementSyntax) {
                const auto &assignment = static_cast<const AssignmentStatementSyntax &>(statement);
                // Only a plain name on the left introduces a variable. For p.x = 1 or a(2) = 1 the
                // target is not an identifier node, and the statement is passed over.
                if (const auto target = syntaxCast<IdentifierExpressionSyntax>(assignment.Target))
                    scope.Resolve(target->Name);
            } else if (statement.kind() == eSyntaxKind::ForStatementSyntax) {
                scope.Resolve(static_cast<const ForStatementSyntax &>(statement).Variable->Name);
            }
        });
    }

    // A Function with a return type reads and assigns Result as a variable of that type; like
    // every implicit variable it has no position.
    static std::shared_ptr<const DeclaredSymbol> resultVariable(const RoutineSymbol &routine) {
        // Void and Unknown give no variable because there is no value type to give it.
        // BindRoutineBody takes null as the sign to declare nothing.
        if (routine.Kind != eRoutineKind::Function ||
            routine.ReturnType == eSemanticType::Unknown ||
            routine.ReturnType == eSemanticType::Void)
            return nullptr;
        // Created once per bound body and kept out of m_declaredSymbols, so a look-up by position
        // cannot find it. The type name goes along to let member access on Result reach the fields
        // of a user-defined type.
        return std::make_shared<const DeclaredSymbol>(DeclaredSymbol{
            QStringLiteral("Result"), eDeclaredSymbolKind::Variable, routine.ReturnType, QString(),
            0, 0, routine.ReturnUserDefinedTypeName, 0});
    }

    // Binds the statements in order into the scope it is given and opens none itself. The caller
    // must already have entered the block's declarations there, as BindRoutineBody,
    // BindNestedBlock and BindForStatement do.
    std::shared_ptr<const BoundBlockStatement>
    BindBlock(const BlockSyntax &block, Scope &scope, std::optional<BoundSourceLocation> location) {
        auto statements = newList<BoundStatement>();
        for (const auto &statement : *block.Statements)
            statements->push_back(BindStatement(*statement, scope));
        return std::make_shared<const BoundBlockStatement>(
            location ? std::move(*location) : GetBlockLocation(block), std::move(statements));
    }

    // Gives the block a child scope that ends with this call. A variable declared with Dim in a
    // Then block is thus not visible to the Else block or to the statements after the If, while
    // names from outside are still reachable through the parent.
    std::shared_ptr<const BoundBlockStatement> BindNestedBlock(const BlockSyntax &block,
                                                               Scope &scope) {
        Scope child(&scope);
        DeclareStatementSymbols(*block.Statements, child);
        return BindBlock(block, child, GetBlockLocation(block));
    }

    // Null stays null, so the bound tree can tell an If without an Else from one whose Else block
    // is empty.
    std::shared_ptr<const BoundBlockStatement> BindOptionalNestedBlock(const BlockSyntax *block,
                                                                       Scope &scope) {
        return block ? BindNestedBlock(*block, scope) : nullptr;
    }

    // Carries an absent expression through as null, as for a Return without a value, a For without
    // a Step or a Do loop without a condition.
    std::shared_ptr<const BoundExpression>
    BindOptionalExpression(const ExpressionSyntax *expression, Scope &scope) {
        return expression ? BindExpression(*expression, scope) : nullptr;
    }

    // Binds one statement inside a block. Since resolving a name can change the scope, the order
    // of binding matters, and C++ does not fix the order in which arguments are evaluated. Parts
    // are therefore bound into locals first, leaving at most one binding call inside each argument
    // list; keep to this when adding a case.
    std::shared_ptr<const BoundStatement> BindStatement(const StatementSyntax &statement,
                                                        Scope &scope) {
        BoundSourceLocation location = GetLocation(statement);
        switch (statement.kind()) {
        case eSyntaxKind::ExpressionStatementSyntax: {
            const auto &syntax = static_cast<const ExpressionStatementSyntax &>(statement);
            return std::make_shared<const BoundExpressionStatement>(
                std::move(location), BindExpressionStatement(*syntax.Expression, scope));
        }
        case eSyntaxKind::AssignmentStatementSyntax: {
            const auto &syntax = static_cast<const AssignmentStatementSyntax &>(statement);
            // The target is bound before the value, so a name that appears first on the left is
            // resolved there first.
            auto target = BindExpression(*syntax.Target, scope);
            return std::make_shared<const BoundAssignmentStatement>(
                std::move(location), std::move(target), BindExpression(*syntax.Value, scope));
        }
        case eSyntaxKind::LabelStatementSyntax:
            return std::make_shared<const BoundLabelStatement>(
                std::move(location), static_cast<const LabelStatementSyntax &>(statement).Name);
        case eSyntaxKind::GotoStatementSyntax:
            return std::make_shared<const BoundGotoStatement>(
                std::move(location), static_cast<const GotoStatementSyntax &>(statement).LabelName);
        case eSyntaxKind::ConstStatementSyntax: {
            auto constants = newList<BoundConstantDeclaration>();
            for (const auto &constant :
                 *static_cast<const ConstStatementSyntax &>(statement).Constants)
                constants->push_back(BindConstantDeclaration(*constant, scope));
            return std::make_shared<const BoundConstStatement>(std::move(location),
                                                               std::move(constants));
        }
        case eSyntaxKind::DimStatementSyntax: {
            auto variables = newList<BoundVariableDeclaration>();
            for (const auto &variable :
                 *static_cast<const DimStatementSyntax &>(statement).Variables)
                variables->push_back(BindVariableDeclaration(*variable, scope));
            return std::make_shared<const BoundDimStatement>(std::move(location),
                                                             std::move(variables));
        }
        case eSyntaxKind::IfStatementSyntax:
            return BindIfStatement(static_cast<const IfStatementSyntax &>(statement),
                                   std::move(location), scope);
        case eSyntaxKind::WhileStatementSyntax: {
            const auto &syntax = static_cast<const WhileStatementSyntax &>(statement);
            // Bound in the surrounding scope, before the body gets its own; a Dim inside the body
            // does not affect the names in the condition.
            auto condition = BindExpression(*syntax.Condition, scope);
            return std::make_shared<const BoundWhileStatement>(
                std::move(location), std::move(condition), BindNestedBlock(syntax.Body(), scope));
        }
        case eSyntaxKind::ForStatementSyntax:
            return BindForStatement(static_cast<const ForStatementSyntax &>(statement),
                                    std::move(location), scope);
        case eSyntaxKind::RepeatStatementSyntax: {
            const auto &syntax = static_cast<const RepeatStatementSyntax &>(statement);
            // The body comes first, following the source. The Until condition is still bound in
            // the outer scope, so it does not see variables that the body declares with Dim.
            auto body = BindNestedBlock(*syntax.Body, scope);
            return std::make_shared<const BoundRepeatStatement>(
                std::move(location), std::move(body),
                BindExpression(*syntax.UntilCondition, scope));
        }
        case eSyntaxKind::DoLoopStatementSyntax: {
            const auto &syntax = static_cast<const DoLoopStatementSyntax &>(statement);
            // The order of binding is the same for both placements of the condition; where it is
            // tested is only recorded, by copying the placement and kind into the node. A loop
            // without a condition keeps a null expression.
            auto body = BindNestedBlock(*syntax.Body, scope);
            return std::make_shared<const BoundDoLoopStatement>(
                std::move(location), std::move(body), syntax.ConditionPlacement,
                syntax.ConditionKind, BindOptionalExpression(syntax.Condition, scope));
        }
        case eSyntaxKind::SelectStatementSyntax:
            return BindSelectStatement(static_cast<const SelectStatementSyntax &>(statement),
                                       std::move(location), scope);
        case eSyntaxKind::ReturnStatementSyntax:
            return std::make_shared<const BoundReturnStatement>(
                std::move(location),
                BindOptionalExpression(
                    static_cast<const ReturnStatementSyntax &>(statement).Expression, scope));
        case eSyntaxKind::TypeDeclarationStatementSyntax:
        case eSyntaxKind::EnumDeclarationStatementSyntax:
        case eSyntaxKind::FunctionDeclarationStatementSyntax:
        case eSyntaxKind::SubDeclarationStatementSyntax:
            // BindProgram takes these kinds out of the top-level list before it calls this method,
            // so they arrive here only when a declaration stands inside a block.
            throw InvalidOperationError(
                QStringLiteral("Routine declarations must be bound through routine entry points"));
        default:
            // A statement kind added to the syntax without a case here stops with its name in the
            // message instead of vanishing from the bound program.
            throw InvalidOperationError(QStringLiteral("Unsupported statement '") +
                                        syntaxTypeName(statement) + u'\'');
        }
    }

    std::shared_ptr<const BoundStatement>
    BindIfStatement(const IfStatementSyntax &syntax, BoundSourceLocation location, Scope &scope) {
        // Follows the source: condition, Then block, each ElseIf condition with its body, and the
        // Else block last. Conditions are bound in the scope that contains the If, while every
        // branch gets a child scope of its own.
        auto condition = BindExpression(*syntax.Condition, scope);
        auto thenBlock = BindNestedBlock(*syntax.ThenBlock, scope);
        auto clauses = newList<BoundElseIfClause>();
        for (const auto &clause : *syntax.ElseIfClauses) {
            auto clauseCondition = BindExpression(*clause->Condition, scope);
            clauses->push_back(std::make_shared<const BoundElseIfClause>(
                std::move(clauseCondition), BindNestedBlock(*clause->Body, scope)));
        }
        return std::make_shared<const BoundIfStatement>(
            std::move(location), std::move(condition), std::move(thenBlock), std::move(clauses),
            BindOptionalNestedBlock(syntax.ElseBlock, scope));
    }

    // The loop variable lives in a scope of its own that also holds the body's declarations;
    // the bounds are bound outside it.
    std::shared_ptr<const BoundStatement>
    BindForStatement(const ForStatementSyntax &syntax, BoundSourceLocation location, Scope &scope) {
        // In For i = i To 10 the start value reads the i of the outer scope, since it is bound
        // with scope, whereas an i in the body is looked up in loopScope and finds the loop
        // variable.
        Scope loopScope(&scope);
        auto variable = GetLoopVariableSymbol(*syntax.Variable);
        // Passed without a move because the For node takes the pointer further down. Loop and body
        // thereby refer to one symbol.
        loopScope.declare(variable->Name, variable);
        DeclareStatementSymbols(*syntax.Body->Statements, loopScope);
        auto start = BindExpression(*syntax.StartValue, scope);
        auto end = BindExpression(*syntax.EndValue, scope);
        auto step = BindOptionalExpression(syntax.StepValue, scope);
        // The body's declarations already went into loopScope above, so this is BindBlock and not
        // BindNestedBlock; the loop variable and the body's own names share one scope.
        auto body = BindBlock(*syntax.Body, loopScope, GetBlockLocation(*syntax.Body));
        return std::make_shared<const BoundForStatement>(std::move(location), std::move(variable),
                                                         std::move(start), std::move(end),
                                                         std::move(step), std::move(body));
    }

    // A top-level loop variable has no model symbol; it gets one at its own position.
    std::shared_ptr<const DeclaredSymbol>
    GetLoopVariableSymbol(const IdentifierExpressionSyntax &variable) const {
        // Searches the table directly, as GetDeclaredSymbol would throw for a variable that has no
        // record.
        const auto found = m_declaredSymbols.constFind(
            {variable.Name, variable.FileName, eDeclaredSymbolKind::Variable, variable.LineNumber,
             variable.ColumnNumber});
        if (found != m_declaredSymbols.cend())
            return *found;
        // With no record to consult, the type follows from the name's suffix alone. The symbol is
        // not added to the table, so two top-level loops over i get two symbols, told apart by
        // their positions.
        return std::make_shared<const DeclaredSymbol>(DeclaredSymbol{
            variable.Name, eDeclaredSymbolKind::Variable,
            IdentifierTypeFacts::GetTypeFromIdentifierSuffix(variable.Name), variable.FileName,
            variable.LineNumber, variable.ColumnNumber, std::nullopt, 0});
    }

    std::shared_ptr<const BoundStatement> BindSelectStatement(const SelectStatementSyntax &syntax,
                                                              BoundSourceLocation location,
                                                              Scope &scope) {
        // The selector is bound once and its type is not compared with those of the items here.
        // Item expressions use the surrounding scope; only the clause bodies and the default block
        // open scopes.
        auto expression = BindExpression(*syntax.Expression, scope);
        auto cases = newList<BoundCaseClause>();
        for (const auto &clause : *syntax.Cases) {
            // A clause may hold several items: one listing the value 1 and the range 3 to 5 yields
            // a BoundCaseValue followed by a BoundCaseRange, both leading to the same body.
            auto items = newList<BoundCaseItem>();
            for (const auto &item : *clause->Items)
                items->push_back(BindCaseItem(*item, scope));
            cases->push_back(std::make_shared<const BoundCaseClause>(
                std::move(items), BindNestedBlock(*clause->Body, scope)));
        }
        return std::make_shared<const BoundSelectStatement>(
            std::move(location), std::move(expression), std::move(cases),
            BindOptionalNestedBlock(syntax.DefaultCase, scope));
    }

    std::shared_ptr<const BoundCaseItem> BindCaseItem(const CaseItemSyntax &item, Scope &scope) {
        switch (item.kind()) {
        case eSyntaxKind::CaseValueSyntax:
            return std::make_shared<const BoundCaseValue>(
                BindExpression(*static_cast<const CaseValueSyntax &>(item).Value, scope));
        case eSyntaxKind::CaseRangeSyntax: {
            const auto &range = static_cast<const CaseRangeSyntax &>(item);
            // Kept in a local so that the lower bound is bound before the upper one. The two are
            // taken as written, without checking that they are in ascending order.
            auto start = BindExpression(*range.Start, scope);
            return std::make_shared<const BoundCaseRange>(std::move(start),
                                                          BindExpression(*range.End, scope));
        }
        default:
            throw InvalidOperationError(QStringLiteral("Unsupported case item '") +
                                        syntaxTypeName(item) + u'\'');
        }
    }

    std::shared_ptr<const BoundConstantDeclaration>
    BindConstantDeclaration(const ConstantDeclaratorSyntax &declarator, Scope &scope) {
        // Taken from the table by position and not resolved by name, so the node refers to this
        // very declaration even if the same name is declared elsewhere.
        auto symbol = GetDeclaredSymbol(declarator, eDeclaredSymbolKind::Constant);
        return std::make_shared<const BoundConstantDeclaration>(
            std::move(symbol), BindExpression(*declarator.Value, scope));
    }

    // The symbol brings the variable's type; only the dimension expressions need binding. They are
    // bound in the scope of the statement and may therefore use constants declared there. A
    // variable without dimensions gets an empty list.
    std::shared_ptr<const BoundVariableDeclaration>
    BindVariableDeclaration(const VariableDeclaratorSyntax &declarator, Scope &scope) {
        auto symbol = GetDeclaredSymbol(declarator, eDeclaredSymbolKind::Variable);
        return std::make_shared<const BoundVariableDeclaration>(
            std::move(symbol), BindExpressions(declarator.Dimensions, scope));
    }

    // Accepts a null list and returns an empty one, so nodes that store the result need no null
    // check. The expressions are bound from left to right.
    std::shared_ptr<const std::vector<std::shared_ptr<const BoundExpression>>>
    BindExpressions(SyntaxList<ExpressionSyntax> expressions, Scope &scope) {
        auto bound = newList<BoundExpression>();
        if (expressions) {
            for (const auto &expression : *expressions)
                bound->push_back(BindExpression(*expression, scope));
        }
        return bound;
    }

    std::shared_ptr<const BoundExpression> BindExpressionStatement(const ExpressionSyntax &syntax,
                                                                   Scope &scope) {
        // Only a call that is the whole statement counts as one in command form. In a statement
        // Foo Bar(1), Foo is bound with result Void, while Bar is an argument, passes through
        // BindExpression and keeps its return type.
        if (syntax.kind() == eSyntaxKind::InvocationExpressionSyntax)
            return BindInvocationExpression(static_cast<const InvocationExpressionSyntax &>(syntax),
                                            scope, true);
        return BindExpression(syntax, scope);
    }

    // Recurses into the operands first and derives each node's type from theirs. Besides the type,
    // nodes carry the name of a user-defined type where there is one; member access depends on
    // that name to find fields, so a case that drops it breaks chains such as p.pos.x.
    std::shared_ptr<const BoundExpression> BindExpression(const ExpressionSyntax &syntax,
                                                          Scope &scope) {
        switch (syntax.kind()) {
        case eSyntaxKind::LiteralExpressionSyntax: {
            const LiteralValue &value = static_cast<const LiteralExpressionSyntax &>(syntax).Value;
            const eSemanticType type = GetLiteralType(value);
            return std::make_shared<const BoundLiteralExpression>(type, std::nullopt, value, type);
        }
        case eSyntaxKind::IdentifierExpressionSyntax: {
            auto symbol =
                scope.Resolve(static_cast<const IdentifierExpressionSyntax &>(syntax).Name);
            // Type and name are copied out before the symbol is moved into the node. The symbol is
            // dereferenced unchecked: the code relies on Resolve giving one for every name.
            const eSemanticType type = symbol->Type;
            auto userDefinedTypeName = symbol->UserDefinedTypeName;
            return std::make_shared<const BoundVariableExpression>(
                type, std::move(userDefinedTypeName), std::move(symbol));
        }
        case eSyntaxKind::NewExpressionSyntax: {
            // The name is taken as written and serves both as the type of the expression and as
            // the type to create; m_types is not consulted at this point.
            const QString &typeName = static_cast<const NewExpressionSyntax &>(syntax).TypeName;
            return std::make_shared<const BoundNewExpression>(eSemanticType::UserDefined, typeName,
                                                              typeName);
        }
        case eSyntaxKind::SystemFunctionReferenceExpressionSyntax:
            // Naming a function without calling it has no value type, hence Unknown; the result
            // type of the function applies to calls only.
            return std::make_shared<const BoundSystemFunctionReferenceExpression>(
                eSemanticType::Unknown, std::nullopt,
                static_cast<const SystemFunctionReferenceExpressionSyntax &>(syntax).Function);
        case eSyntaxKind::ParenthesizedExpressionSyntax:
            // Parentheses leave no node behind, because the shape of the tree already holds the
            // grouping: (1 + 2) * 3 has the sum as the left operand of the product.
            return BindExpression(
                *static_cast<const ParenthesizedExpressionSyntax &>(syntax).Expression, scope);
        case eSyntaxKind::MemberAccessExpressionSyntax:
            return BindMemberAccessExpression(
                static_cast<const MemberAccessExpressionSyntax &>(syntax), scope);
        case eSyntaxKind::IndexExpressionSyntax: {
            const auto &index = static_cast<const IndexExpressionSyntax &>(syntax);
            auto target = BindExpression(*index.Target, scope);
            auto indices = BindExpressions(index.Indices, scope);
            // An element has the type of the array itself, so indexing an Integer array gives
            // Integer. The type name is handed on too, which lets pts(2).x find the field x. Both
            // are read before target is moved.
            const eSemanticType type = target->Type;
            auto userDefinedTypeName = target->UserDefinedTypeName;
            return std::make_shared<const BoundIndexExpression>(
                std::move(target), std::move(indices), type, std::move(userDefinedTypeName));
        }
        case eSyntaxKind::InvocationExpressionSyntax:
            return BindInvocationExpression(static_cast<const InvocationExpressionSyntax &>(syntax),
                                            scope, false);
        case eSyntaxKind::SystemFunctionCallExpressionSyntax: {
            const auto &call = static_cast<const SystemFunctionCallExpressionSyntax &>(syntax);
            return BindSystemFunctionCallExpression(call.Function, call.Arguments, scope);
        }
        case eSyntaxKind::UnaryExpressionSyntax:
            return BindUnaryExpression(static_cast<const UnaryExpressionSyntax &>(syntax), scope);
        case eSyntaxKind::BinaryExpressionSyntax:
            return BindBinaryExpression(static_cast<const BinaryExpressionSyntax &>(syntax), scope);
        default:
            throw InvalidOperationError(QStringLiteral("Unsupported expression '") +
                                        syntaxTypeName(syntax) + u'\'');
        }
    }

    // Settles the two meanings of a dot. An enum member is tried first, and the target is bound as
    // an expression only when that fails, so the enum's name is not resolved as a variable.
    std::shared_ptr<const BoundExpression>
    BindMemberAccessExpression(const MemberAccessExpressionSyntax &syntax, Scope &scope) {
        if (const auto identifier = syntaxCast<IdentifierExpressionSyntax>(syntax.Target)) {
            if (const auto *enumSymbol = m_enums.find(identifier->Name)) {
                // Needs both the enum and the member. If the enum lacks the member, control falls
                // through and the name before the dot is bound as a variable, whose field may
                // still match.
                if (auto member = findByName((*enumSymbol)->Members, syntax.MemberName)) {
                    // Uses the spelling of the enum's declaration, not that of the place where it
                    // is used.
                    const QString enumName = (*enumSymbol)->Name;
                    return std::make_shared<const BoundEnumMemberExpression>(
                        eSemanticType::Enum, enumName, *enumSymbol, std::move(member));
                }
            }
        }
        auto target = BindExpression(*syntax.Target, scope);
        std::shared_ptr<const FieldSymbol> field;
        // In p.pos.x the inner access yields pos with the name of its type, and the outer one
        // looks that name up in m_types to find x. A target of any other type, or a type name not
        // in the model, leaves field null.
        if (target->Type == eSemanticType::UserDefined && target->UserDefinedTypeName) {
            if (const auto *type = m_types.find(*target->UserDefinedTypeName))
                field = findByName((*type)->Fields, syntax.MemberName);
        }
        if (!field) {
            field = std::make_shared<const FieldSymbol>(FieldSymbol{
                syntax.MemberName, eSemanticType::Unknown, syntax.FileName, syntax.LineNumber,
                syntax.ColumnNumber, std::nullopt, 0, nullptr, false});
        }
        const eSemanticType type = field->Type;
        auto userDefinedTypeName = field->UserDefinedTypeName;
        return std::make_shared<const BoundMemberAccessExpression>(
            type, std::move(userDefinedTypeName), std::move(target), std::move(field));
    }

    // Returns the first match in list order, or null for a missing list. The result shares
    // ownership of the list, so it may outlive the symbol that led to it.
    template <typename T>
    static std::shared_ptr<const T> findByName(const std::shared_ptr<const std::vector<T>> &list,
                                               const QString &name) {
        for (const T &element : listOf(list)) {
            if (namesEqual(element.Name, name))
                return sharedElement(list, element);
        }
        return nullptr;
    }

    std::shared_ptr<const BoundExpression> BindUnaryExpression(const UnaryExpressionSyntax &syntax,
                                                               Scope &scope) {
        auto operand = BindExpression(*syntax.Operand, scope);
        // Not always gives a Boolean, even for a numeric operand; other operators keep the
        // operand's type, so -2.5 stays a Double. Worked out before the operand is moved into the
        // node.
        const eSemanticType type =
            syntax.Operator == eUnaryOperator::Not ? eSemanticType::Boolean : operand->Type;
        auto userDefinedTypeName = operand->Type == eSemanticType::UserDefined
                                       ? operand->UserDefinedTypeName
                                       : std::nullopt;
        return std::make_shared<const BoundUnaryExpression>(syntax.Operator, std::move(operand),
                                                            type, std::move(userDefinedTypeName));
    }

    std::shared_ptr<const BoundExpression>
    BindBinaryExpression(const BinaryExpressionSyntax &syntax, Scope &scope) {
        auto left = BindExpression(*syntax.Left, scope);
        auto right = BindExpression(*syntax.Right, scope);
        // Depends on both operands being bound already. For 1 + 2.5 the types are Integer and
        // Double, which gives Double; "a" + 1 gives String. The rule never yields UserDefined, so
        // the node is created without a type name.
        const eSemanticType type = binaryResultType(syntax.Operator, left->Type, right->Type);
        return std::make_shared<const BoundBinaryExpression>(std::move(left), syntax.Operator,
                                                             std::move(right), type, std::nullopt);
    }

    // Sorts a call into one of four ways: a system function, a routine of the model, an external
    // routine for an unknown name, or a target that is itself an expression. The isStatement flag
    // says that the value is discarded, which turns the result of the two routine cases into Void.
    std::shared_ptr<const BoundExpression>
    BindInvocationExpression(const InvocationExpressionSyntax &syntax, Scope &scope,
                             bool isStatement) {
        const auto identifier = syntaxCast<IdentifierExpressionSyntax>(syntax.Target);
        // A suffix-less system-function name in command form ("Trim s$", "Rnd") is the
        // system function, as the analyzer checked it, not an external C routine.
        eSystemFunction function;
        // Tested before m_routines, so a system function takes precedence over a routine of the
        // same name. function is set only when the look-up succeeds, and it is read only then. The
        // call keeps the function's own result type even as a statement.
        if (identifier && SystemFunctionFacts::TryGetFunction(identifier->Name, function))
            return BindSystemFunctionCallExpression(function, syntax.Arguments, scope);

        // The written arguments are passed on in order and not compared with the routine's
        // parameters here; no defaults are supplied on this path.
        auto arguments = BindExpressions(syntax.Arguments, scope);
        std::shared_ptr<const BoundExpression> target;
        eSemanticType resultType = eSemanticType::Unknown;
        std::optional<QString> resultUserDefinedTypeName;
        if (identifier) {
            std::shared_ptr<const RoutineSymbol> routine;
            if (const auto *known = m_routines.find(identifier->Name)) {
                routine = *known;
                // The call and the reference to its routine can differ in type: for a Function
                // returning Double that is called as a statement, the invocation is Void while the
                // reference node below still says Double.
                resultType = isStatement || routine->Kind == eRoutineKind::Sub
                                 ? eSemanticType::Void
                                 : routine->ReturnType;
                // Guarded so that a call whose result is Void does not carry a type name that
                // contradicts it.
                if (resultType == eSemanticType::UserDefined)
                    resultUserDefinedTypeName = routine->ReturnUserDefinedTypeName;
            } else {
                routine = externalRoutine(*identifier);
                resultType = isStatement ? eSemanticType::Void : routine->ReturnType;
            }
            // Read from the routine before the pointer is moved into the reference node.
            const eSemanticType type = routine->ReturnType;
            auto userDefinedTypeName = routine->ReturnUserDefinedTypeName;
            target = std::make_shared<const BoundRoutineReferenceExpression>(
                type, std::move(userDefinedTypeName), std::move(routine));
        } else {
            // There is no symbol to give a return type in this case, so the result stays Unknown,
            // also for a statement.
            target = BindExpression(*syntax.Target, scope);
        }
        return std::make_shared<const BoundInvocationExpression>(
            std::move(target), std::move(arguments), resultType,
            std::move(resultUserDefinedTypeName));
    }

    // Each call site of an unknown routine gets its own symbol; the emitter gathers the
    // prototypes.
    static std::shared_ptr<const RoutineSymbol>
    externalRoutine(const IdentifierExpressionSyntax &identifier) {
        // The return type comes from the suffix of the name and the position from the call site.
        // The parameter and local lists are empty but not null, and the symbol is not entered in
        // m_routines, so the next call of the same name comes here again.
        return std::make_shared<const RoutineSymbol>(RoutineSymbol{
            identifier.Name, eRoutineKind::Function,
            IdentifierTypeFacts::GetTypeFromIdentifierSuffix(identifier.Name),
            std::make_shared<const std::vector<DeclaredSymbol>>(),
            std::make_shared<const std::vector<DeclaredSymbol>>(), identifier.FileName,
            identifier.LineNumber, identifier.ColumnNumber, std::nullopt});
    }

    // Both spellings of a system call end here, the dedicated syntax node and the command form
    // found by BindInvocationExpression, so defaults and result types are the same for both.
    std::shared_ptr<const BoundExpression>
    BindSystemFunctionCallExpression(eSystemFunction function,
                                     SyntaxList<ExpressionSyntax> writtenArguments, Scope &scope) {
        auto arguments = newList<BoundExpression>();
        if (writtenArguments) {
            for (const auto &argument : *writtenArguments)
                arguments->push_back(BindExpression(*argument, scope));
        }
        // Comes after the written arguments are bound, as it counts them and may insert in front.
        // Rand(6) arrives with one bound argument and leaves with two.
        supplyDefaultArguments(function, *arguments);
        // The result type depends on the function alone, not on the types of the arguments.
        return std::make_shared<const BoundSystemFunctionCallExpression>(
            function, std::move(arguments), SystemFunctionFacts::GetResultType(function),
            SystemFunctionFacts::GetResultUserDefinedTypeName(function));
    }

    // Shared with the BoundProgram, which receives the same pointer. The symbols in the maps below
    // are owned through the model's lists and not through this pointer.
    const std::shared_ptr<const SemanticModel> m_model;
    // These three are searched by name, with one entry per name, whereas m_declaredSymbols is
    // searched by the position of a declaration.
    NameMap<std::shared_ptr<const RoutineSymbol>> m_routines;
    NameMap<std::shared_ptr<const TypeSymbol>> m_types;
    NameMap<std::shared_ptr<const EnumSymbol>> m_enums;
    QHash<DeclaredSymbolKey, std::shared_ptr<const DeclaredSymbol>> m_declaredSymbols;
};

std::shared_ptr<const BoundProgram>
Binder::Bind(const std::shared_ptr<const SemanticModel> &semanticModel) {
    // A null model and a model without a program are refused here, because State dereferences both
    // without looking.
    if (!semanticModel)
        throw ArgumentError(QStringLiteral("semanticModel"),
                            QStringLiteral("Value cannot be null."));
    if (!semanticModel->Program)
        throw ArgumentError(QStringLiteral("semanticModel"),
                            QStringLiteral("The semantic model holds no program."));
    // A new State for each call, so nothing learned from one model carries over to the next. The
    // returned tree holds what it needs by shared pointers and stays valid after state is gone.
    State state(semanticModel);
    return state.BindProgram();
}

} // namespace Morvane
