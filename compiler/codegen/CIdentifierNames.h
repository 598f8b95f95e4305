#pragma once

#include "semantics/BoundTree.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace Morvane {

// The C identifier of every program name. Most names are their sanitized spelling; a name
// whose sanitized spelling a different name of the same scope already took (score% and
// score$ both give score_) gets a spelling of its own, so the two never meet in C.
class CIdentifierNames {
public:
    explicit CIdentifierNames(const BoundProgram &program);

    QString symbolName(const DeclaredSymbol &symbol) const;
    QString fieldName(const FieldSymbol &field) const;
    QString routineName(QStringView name) const;

private:
    // C identifier -> the program name that holds it, within one scope.
    using Claims = QHash<QString, QString>;

    void collectTakenNames(const BoundProgram &program);
    void claimGlobalScope(const BoundProgram &program, Claims &claims);
    void claimRoutineScope(const BoundRoutine &routine, Claims claims);
    void claimFields(const TypeSymbol &type);
    void claimSymbol(Claims &claims, const DeclaredSymbol &symbol);
    QString claim(Claims &claims, const QString &programName, const QString &sanitized);
    QString uniqueSpelling(const Claims &claims, const QString &programName,
                           const QString &sanitized) const;

    QSet<QString> m_taken;
    QHash<DeclaredSymbol, QString> m_symbols;
    QHash<FieldSymbol, QString> m_fields;
    QHash<QString, QString> m_routines;
};

} // namespace Morvane
