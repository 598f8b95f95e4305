/*
 * Offers the fields of a user type after a dot. The member chain is read from the text before the
 * typed word, its first part is looked up among the visible symbols, and each further part steps
 * into the type of the field it names. A failure at any step makes the lookup return false, on
 * which the completion list falls back to its general items. The output parameters are cleared on
 * entry, so a failed lookup leaves no older result in them.
 */
#include "MemberCompletion.h"

#include "MemberExpressionPath.h"
#include "SemanticTypeText.h"
#include "TextLines.h"
#include "VisibleSymbols.h"

#include "editor/EditorSymbolLookup.h"
#include "support/NameComparison.h"

#include <QStringList>

#include <algorithm>

namespace Morvane {

bool TryGetMemberCompletionItems(const EditorAnalysis &analysis, const QString &fileName,
                                 const QString &text, int startOffset, int caretLine,
                                 CompletionItemList &items) {
    items.clear();
    QString path;
    std::optional<TypeSymbol> type;
    // The order of the tests matters: each step needs the result of the one before, and type may
    // be dereferenced only after the resolving call has returned true.
    if (!TryGetMemberCompletionTargetPath(text, startOffset, path) ||
        !TryResolveUserDefinedType(analysis, fileName, path, caretLine, type) || !type->Fields)
        return false;
    for (const FieldSymbol &field : *type->Fields)
        items.push_back(std::make_shared<MorvaneCompletionData>(
            field.Name,
            QStringLiteral("Field ") + FormatSemanticType(field.Type, field.UserDefinedTypeName),
            3.25));
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return compareNames(a->Text, b->Text) < 0;
    });
    return !items.empty();
}

bool TryGetMemberCompletionTargetPath(const QString &text, int startOffset, QString &path) {
    path.clear();
    if (text.isEmpty() || startOffset <= 0)
        return false;
    const int start = std::min(startOffset, int(text.size()));
    const int lineStart = lineStartAt(text, start);
    const QString line = text.sliced(lineStart, start - lineStart);

    int i = int(line.size());
    while (i > 0 && line[i - 1].isSpace())
        --i;
    // The typed word itself is already cut off: for "p.po" the line is "p.", so i is 2 and the dot
    // is at 1. Without a dot here the word is no member.
    if (i == 0 || line[i - 1] != u'.')
        return false;
    --i;
    while (i > 0 && line[i - 1].isSpace())
        --i;
    int identifierStart = 0;
    int identifierEnd = 0;
    if (i == 0 || !TryGetIdentifierBoundsAtOrBefore(line, i - 1, identifierStart, identifierEnd) ||
        identifierEnd > i)
        return false;
    // Each pass that succeeds moves the start one name to the left. For "a.b.c." it goes from 4 to
    // 2 to 0, where no dot precedes and the loop ends.
    while (TryExpandMemberExpressionLeft(line, identifierStart)) {
    }
    path = NormalizeMemberExpressionPath(
        line.sliced(identifierStart, identifierEnd - identifierStart));
    return !path.trimmed().isEmpty();
}

bool TryResolveUserDefinedType(const EditorAnalysis &analysis, const QString &fileName,
                               const QString &path, int caretLine,
                               std::optional<TypeSymbol> &type) {
    type.reset();
    if (!analysis.SemanticModel || path.trimmed().isEmpty())
        return false;
    const SemanticModel &model = *analysis.SemanticModel;
    // Normalizing first trims the parts, so that the names compared below carry no white space.
    const QStringList parts = NormalizeMemberExpressionPath(path).split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;

    const NameMap<DeclaredSymbol> visible = CollectVisibleSymbols(analysis, fileName, caretLine);
    const DeclaredSymbol *symbol = visible.find(parts.front());
    const TypeSymbol *current =
        symbol ? findUserType(model, symbol->Type, symbol->UserDefinedTypeName) : nullptr;
    // Here current is the type reached so far. For "p.pos" it starts as the type of p, and one
    // pass replaces it with the type of pos. It becomes null, which ends the loop, when a part
    // names no field or the field's type is not a known user type.
    for (qsizetype k = 1; current && k < parts.size(); ++k) {
        const FieldSymbol *field = findFieldSymbol(*current, parts[k]);
        current = field ? findUserType(model, field->Type, field->UserDefinedTypeName) : nullptr;
    }
    if (current)
        type = *current;
    return type.has_value();
}

bool TryFindTypeSymbol(const SemanticModel &semanticModel, const QString &name,
                       std::optional<TypeSymbol> &type) {
    type.reset();
    // The symbol is copied into the optional, so the caller gets a value and not the pointer.
    if (const TypeSymbol *found = findTypeSymbol(semanticModel, name))
        type = *found;
    return type.has_value();
}

} // namespace Morvane
