/*
 * Formats the strings that the navigation lists show. A routine's text is put together from the
 * variable text of its parameters, which in turn uses the type text, so a change to how arrays
 * look reaches variables and parameters alike. A return type goes straight to FormatSemanticType
 * and gets no array suffix.
 */
#include "NavigationListText.h"

#include "typing/SemanticTypeText.h"

#include <QFileInfo>
#include <QStringList>

namespace Morvane {

QString BuildDeclaredSymbolTypeDisplay(const DeclaredSymbol &symbol) {
    QString text = FormatSemanticType(symbol.Type, symbol.UserDefinedTypeName);
    // Rank 0 is not an array and gets no suffix; rank 1 gives "[]" and rank 3 gives "[,,]".
    if (symbol.ArrayRank > 0)
        text += u'[' + QString(symbol.ArrayRank - 1, u',') + u']';
    return text;
}

QString BuildVariableNavigationDisplayName(const DeclaredSymbol &symbol) {
    return symbol.Name + QStringLiteral(" : ") + BuildDeclaredSymbolTypeDisplay(symbol);
}

QString BuildRoutineNavigationDisplayName(const RoutineSymbol &routine) {
    QStringList parameters;
    // Without a parameter list the text still has its parentheses, as in "name()".
    if (routine.Parameters) {
        for (const DeclaredSymbol &parameter : *routine.Parameters)
            parameters.append(BuildVariableNavigationDisplayName(parameter));
    }
    QString text = routine.Name + u'(' + parameters.join(QStringLiteral(", ")) + u')';
    if (routine.Kind == eRoutineKind::Function)
        text += QStringLiteral(" : ") +
                FormatSemanticType(routine.ReturnType, routine.ReturnUserDefinedTypeName);
    return text;
}

QString BuildTypeNavigationDisplayName(const TypeSymbol &type) {
    if (type.IsBuiltIn)
        return type.Name;
    // A missing field list counts as zero and reads "(0 fields)"; only a count of one takes the
    // singular.
    const qsizetype fieldCount = type.Fields ? qsizetype(type.Fields->size()) : 0;
    return type.Name + QStringLiteral(" (") + QString::number(fieldCount) +
           (fieldCount == 1 ? QStringLiteral(" field)") : QStringLiteral(" fields)"));
}

QString BuildLabelNavigationDisplayName(const LabelStatementSyntax &label) {
    return label.Name + u':';
}

std::optional<QString> BuildNavigationLocationDisplay(const std::optional<QString> &filePath,
                                                      int line) {
    if (!filePath || filePath->trimmed().isEmpty())
        return std::nullopt;
    const QString fileName = QFileInfo(*filePath).fileName();
    return line > 0 ? fileName + u':' + QString::number(line) : fileName;
}

} // namespace Morvane
