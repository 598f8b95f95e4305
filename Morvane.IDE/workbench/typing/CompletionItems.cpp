/*
 * Builds the completion list for a caret position. completionListAt finds where the typed word
 * starts, asks for the fields of a user type first and falls back to the general list only when
 * that returns false, then cuts the result to the typed prefix and sorts it. The general list is
 * gathered in a name table, so the order in which its sources are entered decides which of them
 * keeps a shared word.
 */
#include "CompletionItems.h"

#include "CompletionIdentifier.h"
#include "MemberCompletion.h"
#include "SemanticTypeText.h"
#include "TextLines.h"
#include "VisibleSymbols.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/NameMap.h"
#include "syntax/eBooleanValue.h"
#include "syntax/eKeyword.h"

#include <algorithm>

namespace Morvane {

CompletionItemList GetCompletionItems(const EditorAnalysis &analysis, const QString &fileName,
                                      int caretLine) {
    NameMap<std::shared_ptr<MorvaneCompletionData>> table;
    const auto enter = [&table](const QString &text, const QString &description, double priority) {
        // A word entered again replaces the earlier item together with its priority, so moving one
        // of the blocks below changes which description a shared word shows.
        table.insertOrAssign(text,
                             std::make_shared<MorvaneCompletionData>(text, description, priority));
    };

    // Casting each number below KeywordCount relies on the eKeyword values running from 0 without
    // gaps.
    for (int keyword = 0; keyword < KeywordCount; ++keyword)
        enter(toString(eKeyword(keyword)), QStringLiteral("Keyword"), 0);
    for (const eBooleanValue value : {eBooleanValue::False, eBooleanValue::True})
        enter(toString(value), QStringLiteral("Boolean"), 1);
    for (const auto &entry : SystemFunctionFacts::Signatures())
        enter(SystemFunctionFacts::GetDisplayName(entry.first), QStringLiteral("System function"),
              2);
    RuntimeConstants::Names().forEach(
        [&](const QString &name) { enter(name, QStringLiteral("Runtime constant"), 2.5); });
    for (const auto &entry : CollectVisibleSymbols(analysis, fileName, caretLine)) {
        const DeclaredSymbol &symbol = entry.value;
        enter(symbol.Name,
              toString(symbol.Kind) + u' ' +
                  FormatSemanticType(symbol.Type, symbol.UserDefinedTypeName),
              2.75);
    }
    if (const RoutineSymbolList routines = analysis.Routines())
        for (const RoutineSymbol &routine : *routines)
            enter(routine.Name, QStringLiteral("User routine"), 3);

    CompletionItemList items;
    items.reserve(std::size_t(table.size()));
    for (const auto &entry : table)
        items.push_back(entry.value);
    return items;
}

CompletionItemList matchCompletionItems(CompletionItemList items, QStringView prefix) {
    std::erase_if(items, [prefix](const auto &item) {
        // The length test has to come first, because first() needs a view at least as long as the
        // prefix.
        return item->Text.size() < prefix.size() ||
               !namesEqual(QStringView(item->Text).first(prefix.size()), prefix);
    });
    // A smaller number sorts first, so keywords lead the list and routines end it.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        if (a->Priority != b->Priority)
            return a->Priority < b->Priority;
        return compareNames(a->Text, b->Text) < 0;
    });
    return items;
}

CompletionList completionListAt(const EditorAnalysis &analysis, const QString &fileName,
                                const QString &text, int caretOffset) {
    const int caret = std::clamp(caretOffset, 0, int(text.size()));
    const int start = GetCompletionStartOffset(text, caret);
    const int caretLine = lineNumberAt(text, caret);
    CompletionItemList items;
    if (!TryGetMemberCompletionItems(analysis, fileName, text, start, caretLine, items))
        items = GetCompletionItems(analysis, fileName, caretLine);
    // The start never lies right of the caret, so the slice length cannot be negative. Text after
    // the caret is left out: with the caret after "Pri" in "Print", the prefix is "Pri".
    return {start,
            matchCompletionItems(std::move(items), QStringView(text).sliced(start, caret - start))};
}

} // namespace Morvane
