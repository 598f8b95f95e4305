#pragma once

#include "semantics/Binder.h"
#include "semantics/BoundTree.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"

#include <QDir>

#include <stdexcept>

namespace Morvane {

inline QString binderFixture(const QString &relativePath) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR "/binder")).filePath(relativePath);
}

// Loads, parses, analyses and binds, as a build does.
inline std::shared_ptr<const BoundProgram> bindLines(const SourceLineSequence &lines) {
    return Binder::Bind(SemanticAnalyzer::Build(Parser::Parse(lines)));
}

inline std::shared_ptr<const BoundProgram> bindSource(const QString &source) {
    return bindLines(SourceLineLoader::LoadFromSource(source, QStringLiteral("/b.mv")));
}

// A model made by hand around a parsed program, to bind trees the analyzer would refuse or to
// leave symbols out on purpose.
inline std::shared_ptr<const SemanticModel> handModel(const QString &source,
                                                      std::vector<DeclaredSymbol> globals = {},
                                                      std::vector<RoutineSymbol> routines = {},
                                                      std::vector<EnumSymbol> enums = {}) {
    return std::make_shared<const SemanticModel>(SemanticModel{
        Parser::Parse(SourceLineLoader::LoadFromSource(source, QStringLiteral("/b.mv"))),
        std::make_shared<const std::vector<DeclaredSymbol>>(std::move(globals)),
        std::make_shared<const std::vector<RoutineSymbol>>(std::move(routines)),
        std::make_shared<const std::vector<TypeSymbol>>(),
        std::make_shared<const std::vector<EnumSymbol>>(std::move(enums))});
}

// The node as a T; a node of another kind throws, which fails the test that reads it.
template <typename T, typename From>
std::shared_ptr<const T> boundAs(const std::shared_ptr<const From> &node) {
    if (auto cast = boundCast<T>(node))
        return cast;
    throw std::logic_error("expected " + toString(T::Kind).toStdString() + ", got " +
                           (node ? node->toString().toStdString() : std::string("null")));
}

} // namespace Morvane
