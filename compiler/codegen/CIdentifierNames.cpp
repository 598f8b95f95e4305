#include "CIdentifierNames.h"

#include "BoundProgramWalks.h"
#include "CEmitterState.h"
#include "support/NameComparison.h"

namespace Morvane {

namespace {

// Types and enumeration members hold C names that no variable can share, whatever its
// spelling: their program names are kept under a mark that no program name carries.
QString typeClaim(const QString &name) {
    return u'\x01' + name;
}

QString suffixTag(QStringView programName) {
    if (programName.isEmpty())
        return QString();
    switch (programName.back().unicode()) {
    case u'$':
        return QStringLiteral("str");
    case u'%':
        return QStringLiteral("int");
    case u'!':
        return QStringLiteral("flt");
    case u'#':
        return QStringLiteral("dbl");
    default:
        return QStringLiteral("_");
    }
}

template <typename Visit>
void forEachExternalRoutine(const BoundList<BoundStatement> &statements, const SemanticModel &model,
                            Visit &&visit) {
    forEachExpressionOnce(statements, [&](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundInvocationExpression)
            return;
        const auto reference = boundCast<BoundRoutineReferenceExpression>(
            static_cast<const BoundInvocationExpression &>(expression).Target);
        if (!reference)
            return;
        if (isExternalRoutineName(model, reference->Symbol->Name))
            visit(reference->Symbol->Name);
    });
}

} // namespace

CIdentifierNames::CIdentifierNames(const BoundProgram &program) {
    collectTakenNames(program);
    Claims globalClaims;
    claimGlobalScope(program, globalClaims);
    for (const auto &routine : *program.Routines)
        claimRoutineScope(*routine, globalClaims);
    for (const TypeSymbol &type : *program.SemanticModel->Types)
        claimFields(type);
}

QString CIdentifierNames::symbolName(const DeclaredSymbol &symbol) const {
    const auto renamed = m_symbols.constFind(symbol);
    return renamed != m_symbols.cend() ? *renamed
                                       : CEmitter::State::SanitizeIdentifier(symbol.Name);
}

QString CIdentifierNames::fieldName(const FieldSymbol &field) const {
    const auto renamed = m_fields.constFind(field);
    return renamed != m_fields.cend() ? *renamed : CEmitter::State::SanitizeIdentifier(field.Name);
}

QString CIdentifierNames::routineName(QStringView name) const {
    const auto known = m_routines.constFind(foldName(name));
    return known != m_routines.cend() ? *known : CEmitter::State::SanitizeIdentifier(name);
}

void CIdentifierNames::collectTakenNames(const BoundProgram &program) {
    const SemanticModel &model = *program.SemanticModel;
    const auto take = [this](QStringView name) {
        m_taken.insert(CEmitter::State::SanitizeIdentifier(name));
    };
    for (const DeclaredSymbol &symbol : *model.GlobalSymbols)
        take(symbol.Name);
    for (const RoutineSymbol &routine : *model.Routines) {
        take(routine.Name);
        for (const DeclaredSymbol &symbol : *routine.Parameters)
            take(symbol.Name);
        for (const DeclaredSymbol &symbol : *routine.Locals)
            take(symbol.Name);
    }
    for (const TypeSymbol &type : *model.Types) {
        take(type.Name);
        for (const FieldSymbol &field : *type.Fields)
            take(field.Name);
    }
    for (const EnumSymbol &enumSymbol : *model.Enums) {
        for (const EnumMemberSymbol &member : *enumSymbol.Members)
            take(enumSymbol.Name + u'_' + member.Name);
    }
    const auto takeVariables = [&take](const BoundExpression &expression) {
        if (expression.kind() == eBoundNodeKind::BoundVariableExpression)
            take(static_cast<const BoundVariableExpression &>(expression).Symbol->Name);
        else if (expression.kind() == eBoundNodeKind::BoundRoutineReferenceExpression)
            take(static_cast<const BoundRoutineReferenceExpression &>(expression).Symbol->Name);
    };
    forEachExpressionOnce(program, takeVariables);
}

void CIdentifierNames::claimGlobalScope(const BoundProgram &program, Claims &claims) {
    const SemanticModel &model = *program.SemanticModel;
    // External routines keep their spelling: the C code that defines them uses it.
    const auto claimExternal = [&](const QString &name) {
        const QString cName = CEmitter::State::SanitizeIdentifier(name, false);
        claims.insert(cName, name);
        m_routines.insert(foldName(name), cName);
    };
    forEachExternalRoutine(program.Statements, model, claimExternal);
    for (const auto &routine : *program.Routines)
        forEachExternalRoutine(routine->Body->Statements, model, claimExternal);

    for (const TypeSymbol &type : *model.Types)
        claim(claims, typeClaim(type.Name), CEmitter::State::SanitizeIdentifier(type.Name));
    for (const EnumSymbol &enumSymbol : *model.Enums) {
        for (const EnumMemberSymbol &member : *enumSymbol.Members) {
            const QString macro = CEmitter::State::SanitizeIdentifier(enumSymbol.Name) + u'_' +
                                  CEmitter::State::SanitizeIdentifier(member.Name);
            claims.insert(macro, typeClaim(macro));
        }
    }
    for (const DeclaredSymbol &symbol : *model.GlobalSymbols)
        claimSymbol(claims, symbol);
    for (const RoutineSymbol &routine : *model.Routines) {
        m_routines.insert(
            foldName(routine.Name),
            claim(claims, routine.Name, CEmitter::State::SanitizeIdentifier(routine.Name)));
    }
    for (const auto &statement : *program.Statements) {
        EnumerateStatements(*statement, [&](const BoundStatement &nested) {
            if (nested.kind() == eBoundNodeKind::BoundForStatement)
                claimSymbol(claims, *static_cast<const BoundForStatement &>(nested).Variable);
        });
    }
    forEachExpressionOnce(program.Statements, [&](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundVariableExpression)
            return;
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        if (isImplicitVariableSymbol(symbol))
            claimSymbol(claims, symbol);
    });
}

void CIdentifierNames::claimRoutineScope(const BoundRoutine &routine, Claims claims) {
    for (const DeclaredSymbol &parameter : *routine.Symbol->Parameters)
        claimSymbol(claims, parameter);
    EnumerateStatements(*routine.Body, [&](const BoundStatement &statement) {
        switch (statement.kind()) {
        case eBoundNodeKind::BoundConstStatement:
            for (const auto &constant :
                 *static_cast<const BoundConstStatement &>(statement).Constants)
                claimSymbol(claims, *constant->Symbol);
            break;
        case eBoundNodeKind::BoundDimStatement:
            for (const auto &variable :
                 *static_cast<const BoundDimStatement &>(statement).Variables)
                claimSymbol(claims, *variable->Symbol);
            break;
        case eBoundNodeKind::BoundForStatement:
            claimSymbol(claims, *static_cast<const BoundForStatement &>(statement).Variable);
            break;
        default:
            break;
        }
    });
    forEachExpressionOnce(routine.Body->Statements, [&](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundVariableExpression)
            return;
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        if (isImplicitVariableSymbol(symbol))
            claimSymbol(claims, symbol);
    });
}

void CIdentifierNames::claimFields(const TypeSymbol &type) {
    Claims claims;
    for (const FieldSymbol &field : *type.Fields) {
        const QString sanitized = CEmitter::State::SanitizeIdentifier(field.Name);
        const QString cName = claim(claims, field.Name, sanitized);
        if (cName != sanitized)
            m_fields.insert(field, cName);
    }
}

void CIdentifierNames::claimSymbol(Claims &claims, const DeclaredSymbol &symbol) {
    const auto renamed = m_symbols.constFind(symbol);
    if (renamed != m_symbols.cend()) {
        claims.insert(*renamed, symbol.Name);
        return;
    }
    const QString sanitized = CEmitter::State::SanitizeIdentifier(symbol.Name);
    const QString cName = claim(claims, symbol.Name, sanitized);
    if (cName != sanitized)
        m_symbols.insert(symbol, cName);
}

QString CIdentifierNames::claim(Claims &claims, const QString &programName,
                                const QString &sanitized) {
    const auto holder = claims.constFind(sanitized);
    if (holder == claims.cend()) {
        claims.insert(sanitized, programName);
        return sanitized;
    }
    if (namesEqual(*holder, programName))
        return sanitized;
    const QString cName = uniqueSpelling(claims, programName, sanitized);
    m_taken.insert(cName);
    claims.insert(cName, programName);
    return cName;
}

QString CIdentifierNames::uniqueSpelling(const Claims &claims, const QString &programName,
                                         const QString &sanitized) const {
    const QString stem = sanitized + suffixTag(programName);
    QString candidate = stem;
    for (int number = 2; m_taken.contains(candidate) || claims.contains(candidate); ++number)
        candidate = stem + QString::number(number);
    return candidate;
}

} // namespace Morvane
