/*
 * Decides the C identifier of every program name once, in the constructor, so that later lookups
 * are plain table reads. Names are claimed scope by scope, and the first to claim a spelling keeps
 * it, which makes the claiming order part of the result. A later, different name with the same
 * spelling gets a tagged and if needed numbered one. Symbols and fields are stored only when
 * renamed, and their lookups otherwise fall back to the sanitized name.
 */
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

// Only the last character counts. If score% already holds score_, then score$ is tagged str and
// becomes score_str. A name without one of these four endings gets one more underscore.
QString suffixTag(QStringView programName) {
    if (programName.isEmpty())
        return QStringLiteral("_");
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

} // namespace

QString CIdentifierNames::sanitizedName(const QString &name) const {
    auto known = m_sanitizedNames.constFind(name);
    // Filled from const lookups, which is why the cache is mutable.
    if (known == m_sanitizedNames.cend())
        known = m_sanitizedNames.insert(name, CEmitter::State::SanitizeIdentifier(name));
    return *known;
}

void CIdentifierNames::Claims::insert(const QString &identifier, const QString &programName) {
    // A filled m_many is the sign that this scope has outgrown the list. From then on m_few stays
    // empty, so exactly one of the two containers has to be searched.
    if (!m_many.isEmpty()) {
        m_many.insert(identifier, programName);
        return;
    }
    for (auto &[claimed, holder] : m_few) {
        // A repeated identifier replaces its holder, as the hash insert does, so both forms behave
        // alike.
        if (claimed == identifier) {
            holder = programName;
            return;
        }
    }
    // One slot above the limit, because the 17th pair is appended first and only then moves the
    // whole scope into the hash.
    if (m_few.empty())
        m_few.reserve(InPlaceLimit + 1);
    m_few.emplace_back(identifier, programName);
    if (m_few.size() <= InPlaceLimit)
        return;
    m_many.reserve(qsizetype(m_few.size()) * 2);
    for (const auto &[claimed, holder] : m_few)
        m_many.insert(claimed, holder);
    m_few.clear();
}

// The pointer leads into the container itself, so it must not be used after the next insert into
// the same scope.
const QString *CIdentifierNames::Claims::ownHolder(const QString &identifier) const {
    if (!m_many.isEmpty()) {
        const auto found = m_many.constFind(identifier);
        return found != m_many.cend() ? &*found : nullptr;
    }
    for (const auto &[claimed, holder] : m_few) {
        if (claimed == identifier)
            return &holder;
    }
    return nullptr;
}

// Looks in the nearest scope first, then outwards through the parents. A null result means the
// identifier is free here.
const QString *CIdentifierNames::Claims::holder(const QString &identifier) const {
    for (const Claims *claims = this; claims; claims = claims->parent) {
        if (const QString *found = claims->ownHolder(identifier))
            return found;
    }
    return nullptr;
}

CIdentifierNames::CIdentifierNames(const BoundProgram &program, const CEmitterProgramScan &scan)
    : m_program(program) {
    const SemanticModel &model = *program.SemanticModel;
    Claims globals;
    // External routines keep their spelling: the C code that defines them uses it.
    for (const BoundInvocationExpression *call : scan.ExternalCalls) {
        const QString &name =
            static_cast<const BoundRoutineReferenceExpression &>(*call->Target).Symbol->Name;
        const QString cName = CEmitter::State::SanitizeIdentifier(name, false);
        // Inserted without a clash check: these spellings cannot give way, so they go in before
        // everything that can be renamed.
        globals.insert(cName, name);
        m_routines.insert(foldName(name), cName);
    }
    for (const TypeSymbol &type : *model.Types)
        claim(globals, typeClaim(type.Name), sanitizedName(type.Name));
    for (const EnumSymbol &enumSymbol : *model.Enums) {
        for (const EnumMemberSymbol &member : *enumSymbol.Members) {
            const QString macro =
                sanitizedName(enumSymbol.Name) + u'_' + sanitizedName(member.Name);
            // The macro is held under its marked form. A variable spelled like the macro therefore
            // counts as a different name and is renamed.
            globals.insert(macro, typeClaim(macro));
        }
    }
    for (const DeclaredSymbol &symbol : *model.GlobalSymbols)
        claimSymbol(globals, symbol);
    for (const RoutineSymbol &routine : *model.Routines)
        m_routines.insert(foldName(routine.Name),
                          claim(globals, routine.Name, sanitizedName(routine.Name)));
    for (const DeclaredSymbol *symbol : scan.TopLevel.Symbols.symbols())
        claimSymbol(globals, *symbol);

    // Each routine starts with an empty scope over the globals, so two routines can use the same
    // spelling independently. A local with the same name as a global keeps the shared spelling and
    // shadows it in C. The index pairs scan.Routines with program.Routines, so both must list the
    // routines in the same order.
    for (std::size_t i = 0; i < scan.Routines.size(); ++i) {
        Claims local;
        local.parent = &globals;
        for (const DeclaredSymbol &parameter : *program.Routines->at(i)->Symbol->Parameters)
            claimSymbol(local, parameter);
        for (const DeclaredSymbol *symbol : scan.Routines[i].Symbols.symbols())
            claimSymbol(local, *symbol);
    }
    // C gives every struct its own member names, so fields are claimed per type and without the
    // globals as parent.
    for (const TypeSymbol &type : *model.Types)
        claimFields(type);
}

QString CIdentifierNames::symbolName(const DeclaredSymbol &symbol) const {
    if (!m_symbols.isEmpty()) {
        const auto renamed = m_symbols.constFind(symbol);
        if (renamed != m_symbols.cend())
            return *renamed;
    }
    return sanitizedName(symbol.Name);
}

QString CIdentifierNames::fieldName(const FieldSymbol &field) const {
    if (!m_fields.isEmpty()) {
        const auto renamed = m_fields.constFind(field);
        if (renamed != m_fields.cend())
            return *renamed;
    }
    return sanitizedName(field.Name);
}

QString CIdentifierNames::routineName(const QString &name) const {
    const auto known = m_routines.constFind(foldName(name));
    return known != m_routines.cend() ? *known : sanitizedName(name);
}

void CIdentifierNames::claimFields(const TypeSymbol &type) {
    Claims claims;
    for (const FieldSymbol &field : *type.Fields) {
        const QString spelling = sanitizedName(field.Name);
        const QString cName = claim(claims, field.Name, spelling);
        // Only real renames are stored, because hasRenamedFields reports whether this table has
        // entries.
        if (cName != spelling)
            m_fields.insert(field, cName);
    }
}

void CIdentifierNames::claimSymbol(Claims &claims, const DeclaredSymbol &symbol) {
    // A symbol can be claimed again after it was renamed, for example in a second list. It keeps
    // its first C name, which is entered in this scope too so that later names avoid it.
    if (!m_symbols.isEmpty()) {
        const auto renamed = m_symbols.constFind(symbol);
        if (renamed != m_symbols.cend()) {
            claims.insert(*renamed, symbol.Name);
            return;
        }
    }
    const QString spelling = sanitizedName(symbol.Name);
    const QString cName = claim(claims, symbol.Name, spelling);
    if (cName != spelling)
        m_symbols.insert(symbol, cName);
}

// A free spelling is taken as it is, one held by the same program name is shared, and one held by
// another name leads to a new spelling.
QString CIdentifierNames::claim(Claims &claims, const QString &programName,
                                const QString &spelling) {
    const QString *holder = claims.holder(spelling);
    if (!holder) {
        claims.insert(spelling, programName);
        return spelling;
    }
    if (namesEqual(*holder, programName))
        return spelling;
    const QString cName = uniqueSpelling(claims, programName, spelling);
    // Remembered for the whole program, so a later rename in another scope cannot pick this
    // spelling again.
    m_taken.insert(cName);
    claims.insert(cName, programName);
    return cName;
}

QString CIdentifierNames::uniqueSpelling(const Claims &claims, const QString &programName,
                                         const QString &spelling) {
    const QSet<QString> &taken = takenNames();
    const QString stem = spelling + suffixTag(programName);
    QString candidate = stem;
    // Tries the bare stem, then stem2, stem3 and so on. The taken set covers names that are not
    // claimed yet, and the scope chain covers those that are.
    for (int number = 2; taken.contains(candidate) || claims.holder(candidate); ++number)
        candidate = stem + decimalText(number);
    return candidate;
}

// Every spelling the program uses anywhere, so a new one meets none of them; gathered only
// when a clash needs a new spelling.
const QSet<QString> &CIdentifierNames::takenNames() {
    if (m_takenCollected)
        return m_taken;
    m_takenCollected = true;
    const SemanticModel &model = *m_program.SemanticModel;
    const auto take = [this](const QString &name) { m_taken.insert(sanitizedName(name)); };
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
    // The walk adds names as expressions refer to them, which also covers routines that are called
    // but not in the model's list.
    forEachExpressionOnce(m_program, [&take](const BoundExpression &expression) {
        if (expression.kind() == eBoundNodeKind::BoundVariableExpression)
            take(static_cast<const BoundVariableExpression &>(expression).Symbol->Name);
        else if (expression.kind() == eBoundNodeKind::BoundRoutineReferenceExpression)
            take(static_cast<const BoundRoutineReferenceExpression &>(expression).Symbol->Name);
    });
    return m_taken;
}

} // namespace Morvane
