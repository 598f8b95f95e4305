#pragma once

#include "NavigationListItem.h"

#include "editor/EditorAnalysis.h"

#include <vector>

namespace Morvane {

// The entries of the four navigation lists for an analysis, each list sorted by name
// (ordinal, ignoring case), then by the declaring file's name, line and column. Without a
// model every list is empty.

// Every routine.
std::vector<NavigationListItem> CreateFuncsListItems(const EditorAnalysis &analysis);
// The global variables; constants are left out.
std::vector<NavigationListItem> CreateVarsListItems(const EditorAnalysis &analysis);
// The user-defined types.
std::vector<NavigationListItem> CreateTypesListItems(const EditorAnalysis &analysis);
// Every label of the program, those nested in blocks and routines included.
std::vector<NavigationListItem> CreateLabelsListItems(const EditorAnalysis &analysis);

} // namespace Morvane
