/*
 * Walks the bound program once and sorts what it meets into per-scope symbol lists and
 * program-wide facts about external calls and resizable arrays. The constructor scans the
 * top-level statements first and then each routine body, and the order of the collected lists
 * follows from that. The scopes and the call list hold raw pointers into the bound tree, so the
 * program must outlive the scan, while the array sets hold symbols by value.
 */
#include "CEmitterProgramScan.h"

#include <algorithm>

namespace Morvane {

namespace {

// Up to this many symbols a scope is searched; beyond, it is hashed.
constexpr std::size_t SearchedSymbols = 16;

bool isResizeOrLoadPixels(const BoundSystemFunctionCallExpression &call) {
    return call.Function == eSystemFunction::Resize ||
           call.Function == eSystemFunction::LoadImagePixels;
}

} // namespace

// Compares addresses, not values, so two equal symbol objects both stay in the list; a caller that
// wants one per value must merge them itself.
void CEmitterProgramScan::SymbolList::add(const DeclaredSymbol *symbol) {
    if (m_symbols.size() < SearchedSymbols) {
        if (std::find(m_symbols.cbegin(), m_symbols.cend(), symbol) != m_symbols.cend())
            return;
    } else {
        // The hash is filled on the first call that finds 16 symbols listed. A new seventeenth
        // symbol then leaves 17 entries in both containers, and from there each addition must go
        // to both or duplicates would slip through.
        if (m_seen.isEmpty())
            m_seen = QSet<const DeclaredSymbol *>(m_symbols.cbegin(), m_symbols.cend());
        if (m_seen.contains(symbol))
            return;
        m_seen.insert(symbol);
    }
    m_symbols.push_back(symbol);
}

// Routines gets its full size before scanning, so entry i belongs to routine i and the Scope
// references passed to scan stay valid.
CEmitterProgramScan::CEmitterProgramScan(const BoundProgram &program)
    : Routines(program.Routines->size()) {
    ProgramRoutineNames programRoutines(*program.SemanticModel);
    scan(program.Statements, TopLevel, programRoutines);
    for (std::size_t i = 0; i < Routines.size(); ++i)
        scan(program.Routines->at(i)->Body->Statements, Routines[i], programRoutines);
}

// Nested statements share the scope they are given, so a Dim inside a loop of a routine is listed
// with that routine's symbols.
void CEmitterProgramScan::scan(const BoundList<BoundStatement> &statements, Scope &scope,
                               ProgramRoutineNames &programRoutines) {
    const auto visitExpression = [&](const BoundExpression &expression) {
        switch (expression.kind()) {
        case eBoundNodeKind::BoundVariableExpression: {
            const DeclaredSymbol *symbol =
                static_cast<const BoundVariableExpression &>(expression).Symbol.get();
            // Only implicit variables are listed from expressions; constants, Dim variables and
            // loop variables enter Symbols through their own statements below.
            if (isImplicitVariableSymbol(*symbol)) {
                scope.Symbols.add(symbol);
                scope.ImplicitVariables.add(symbol);
            }
            break;
        }
        case eBoundNodeKind::BoundInvocationExpression: {
            const auto &invocation = static_cast<const BoundInvocationExpression &>(expression);
            // The cast gives null for a target that is not a routine reference, and such a call is
            // passed over. Code that reads ExternalCalls depends on this to cast the target
            // without a check.
            const auto reference = boundCast<BoundRoutineReferenceExpression>(invocation.Target);
            if (reference && isExternalRoutineName(programRoutines, reference->Symbol->Name))
                ExternalCalls.push_back(&invocation);
            break;
        }
        case eBoundNodeKind::BoundSystemFunctionCallExpression: {
            const auto &call = static_cast<const BoundSystemFunctionCallExpression &>(expression);
            if (!isResizeOrLoadPixels(call))
                break;
            const BoundExpression &target = GetResizableArrayTargetArgument(call);
            if (target.kind() == eBoundNodeKind::BoundVariableExpression) {
                // One set serves all scopes, so a Resize inside a routine also marks an array that
                // the top level declares.
                ResizableArrays.insert(
                    *static_cast<const BoundVariableExpression &>(target).Symbol);
            } else if (target.kind() == eBoundNodeKind::BoundMemberAccessExpression) {
                const FieldSymbol &field =
                    *static_cast<const BoundMemberAccessExpression &>(target).Field;
                // A field of two or more dimensions is not recorded, which keeps
                // ResizableArrayFields to rank 1.
                if (field.ArrayRank == 1)
                    ResizableArrayFields.insert(field);
            }
            break;
        }
        default:
            break;
        }
    };
    for (const auto &statement : *statements) {
        EnumerateStatements(*statement, [&](const BoundStatement &nested) {
            ++StatementCount;
            switch (nested.kind()) {
            case eBoundNodeKind::BoundConstStatement:
                for (const auto &constant :
                     *static_cast<const BoundConstStatement &>(nested).Constants)
                    scope.Symbols.add(constant->Symbol.get());
                break;
            case eBoundNodeKind::BoundDimStatement:
                for (const auto &variable :
                     *static_cast<const BoundDimStatement &>(nested).Variables) {
                    scope.Symbols.add(variable->Symbol.get());
                    // A variable declared with empty parentheses has no size to be fixed at.
                    if (variable->Symbol->ArrayRank == 1 && variable->Dimensions->empty())
                        ResizableArrays.insert(*variable->Symbol);
                }
                break;
            case eBoundNodeKind::BoundForStatement: {
                const DeclaredSymbol *variable =
                    static_cast<const BoundForStatement &>(nested).Variable.get();
                scope.Symbols.add(variable);
                // This list is not checked for duplicates: two loops over the same undeclared
                // variable add two entries, which the collector of globals later merges.
                if (isUndeclaredSymbol(*variable))
                    scope.UndeclaredLoopVariables.push_back(variable);
                break;
            }
            default:
                break;
            }
            // Expressions come after the switch, so a statement's declared symbols precede those
            // its expressions introduce: For i = 1 To n, with both undeclared and new, lists i
            // before n.
            EnumerateOwnExpressions(nested, visitExpression);
        });
    }
}

} // namespace Morvane
