#pragma once

#include "editor/EditorAnalysis.h"
#include "editor/MorvaneCompletionData.h"

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

using CompletionItemList = std::vector<std::shared_ptr<MorvaneCompletionData>>;

// Every word that can stand on the caret's line, one item per word ignoring case: keywords
// (priority 0), truth values (1), system functions (2), runtime constants (2.5), the visible
// symbols (2.75) and the program's routines (3). Where two sources offer the same word, the
// later one's item stays. The file is the analysis file name of the document.
CompletionItemList GetCompletionItems(const EditorAnalysis &analysis, const QString &fileName,
                                      int caretLine);

// The items whose text starts with the prefix (ignoring case; an empty prefix keeps all), by
// priority, then by text ignoring case.
CompletionItemList matchCompletionItems(CompletionItemList items, QStringView prefix);

// What Ctrl+Space offers at the caret: the word being typed starts at StartOffset, and the
// items are cut to it and sorted; none when nothing matches.
struct CompletionList {
    int StartOffset = 0;
    CompletionItemList Items;
};

// After "variable." (or a chain of fields) whose user type is known, that type's fields;
// otherwise the whole list.
CompletionList completionListAt(const EditorAnalysis &analysis, const QString &fileName,
                                const QString &text, int caretOffset);

} // namespace Morvane
