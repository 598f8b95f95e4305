#include "MemberCompletion.h"

#include "MemberExpressionPath.h"
#include "SemanticTypeText.h"
#include "TextLines.h"
#include "VisibleSymbols.h"

#include "support/NameComparison.h"

#include <QStringList>

#include <algorithm>

namespace Morvane {

namespace {

bool isBlank(const std::optional<QString> &text) {
    return !text || text->trimmed().isEmpty();
}

// The type that a value of a user type holds, when it names one of the model's types.
bool TryFindUserType(const SemanticModel &model, eSemanticType type,
                     const std::optional<QString> &typeName, std::optional<TypeSymbol> &found) {
    found.reset();
    return type == eSemanticType::UserDefined && !isBlank(typeName) &&
           TryFindTypeSymbol(model, *typeName, found);
}

const FieldSymbol *findField(const TypeSymbol &type, QStringView name) {
    if (!type.Fields)
        return nullptr;
    const auto &fields = *type.Fields;
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const FieldSymbol &f) { return namesEqual(f.Name, name); });
    return field == fields.end() ? nullptr : &*field;
}

} // namespace

bool TryGetMemberCompletionItems(const EditorAnalysis &analysis, const QString &fileName,
                                 const QString &text, int startOffset, int caretLine,
                                 CompletionItemList &items) {
    items.clear();
    QString path;
    std::optional<TypeSymbol> type;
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
    QStringList parts;
    for (const QStringView part : QStringView(path).split(u'.')) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed().toString());
    }
    if (parts.isEmpty())
        return false;

    const NameMap<DeclaredSymbol> visible = CollectVisibleSymbols(analysis, fileName, caretLine);
    const DeclaredSymbol *symbol = visible.find(parts.front());
    std::optional<TypeSymbol> current;
    if (!symbol || !TryFindUserType(model, symbol->Type, symbol->UserDefinedTypeName, current))
        return false;
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const FieldSymbol *field = findField(*current, parts[k]);
        std::optional<TypeSymbol> fieldType;
        if (!field || !TryFindUserType(model, field->Type, field->UserDefinedTypeName, fieldType))
            return false;
        current = std::move(fieldType);
    }
    type = std::move(current);
    return true;
}

bool TryFindTypeSymbol(const SemanticModel &semanticModel, const QString &name,
                       std::optional<TypeSymbol> &type) {
    type.reset();
    if (!semanticModel.Types)
        return false;
    const auto &types = *semanticModel.Types;
    const auto found = std::find_if(types.begin(), types.end(),
                                    [&](const TypeSymbol &t) { return namesEqual(t.Name, name); });
    if (found != types.end())
        type = *found;
    return type.has_value();
}

} // namespace Morvane
