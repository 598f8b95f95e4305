#pragma once

#include "CEmitterProgramScan.h"
#include "semantics/BoundTree.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace Morvane {

// The C identifier of every program name. Most names are their sanitized spelling; a name
// whose sanitized spelling a different name of the same scope already took (score% and
// score$ both give score_) gets a spelling of its own, so the two never meet in C.
class CIdentifierNames {
public:
    CIdentifierNames(const BoundProgram &program, const CEmitterProgramScan &scan);

    // Whether some symbol or field got a spelling other than its sanitized name.
    bool hasRenamedSymbols() const { return !m_symbols.isEmpty(); }
    bool hasRenamedFields() const { return !m_fields.isEmpty(); }

    QString symbolName(const DeclaredSymbol &symbol) const;
    QString fieldName(const FieldSymbol &field) const;
    QString routineName(const QString &name) const;
    // SanitizeIdentifier, remembered: a program writes few names many times.
    QString sanitizedName(const QString &name) const;

private:
    // C identifier -> the program name that holds it; a routine's scope sees the globals.
    class Claims {
    public:
        const Claims *parent = nullptr;

        void insert(const QString &identifier, const QString &programName);
        const QString *holder(const QString &identifier) const;

    private:
        const QString *ownHolder(const QString &identifier) const;

        // Most scopes claim a handful of names: searched in place until there are too many.
        static constexpr std::size_t InPlaceLimit = 16;
        std::vector<std::pair<QString, QString>> m_few;
        QHash<QString, QString> m_many;
    };

    void claimFields(const TypeSymbol &type);
    void claimSymbol(Claims &claims, const DeclaredSymbol &symbol);
    QString claim(Claims &claims, const QString &programName, const QString &sanitized);
    QString uniqueSpelling(const Claims &claims, const QString &programName,
                           const QString &sanitized);
    const QSet<QString> &takenNames();

    const BoundProgram &m_program;
    QSet<QString> m_taken;
    bool m_takenCollected = false;
    QHash<DeclaredSymbol, QString> m_symbols;
    QHash<FieldSymbol, QString> m_fields;
    QHash<QString, QString> m_routines;
    mutable QHash<QString, QString> m_sanitizedNames;
};

} // namespace Morvane
