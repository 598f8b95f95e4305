#pragma once

#include "QStringPrinter.h"
#include "semantics/SemanticAnalyzer.h"
#include "semantics/SemanticErrorException.h"
#include "syntax/Parser.h"

#include <QStringList>

#include <ostream>

namespace Morvane {

// The file name every analysed test source carries.
inline QString testFileName() {
    return QStringLiteral("/m.mv");
}

// Lines joined with line feeds, so that sources read as one line per statement.
inline QString sourceText(const QStringList &lines) {
    return lines.join(u'\n') + u'\n';
}

inline std::shared_ptr<const ProgramSyntax> parseSource(const QString &source) {
    return Parser::Parse(SourceLineLoader::LoadFromSource(source, testFileName()));
}

inline std::shared_ptr<const SemanticModel> analyze(const QString &source) {
    return SemanticAnalyzer::Build(parseSource(source));
}

// The whole message of the semantic error that analysing the source raises, or "" when it
// analyses cleanly.
inline QString analysisError(const QString &source) {
    try {
        analyze(source);
    } catch (const SemanticErrorException &error) {
        return error.Message();
    }
    return {};
}

// The message that a semantic error at the line and column of the test file carries.
inline QString errorAt(int line, int column, const QString &text) {
    return testFileName() + u':' + QString::number(line) + u':' + QString::number(column) +
           QStringLiteral(": semantic error: ") + text;
}

inline QStringList namesOf(const std::vector<DeclaredSymbol> &symbols) {
    QStringList names;
    for (const DeclaredSymbol &symbol : symbols)
        names.append(symbol.Name);
    return names;
}

inline void PrintTo(const DeclaredSymbol &symbol, std::ostream *out) {
    *out << symbol.toString().toStdString();
}

inline void PrintTo(const FieldSymbol &symbol, std::ostream *out) {
    *out << symbol.toString().toStdString();
}

inline void PrintTo(const EnumMemberSymbol &symbol, std::ostream *out) {
    *out << symbol.toString().toStdString();
}

} // namespace Morvane
