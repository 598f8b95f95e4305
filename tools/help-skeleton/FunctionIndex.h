#pragma once

#include <QString>

#include <vector>

namespace Morvane {

// A row of the function index: a table row whose first cell links to a page in
// "system-functions/" and whose second cell holds the function's one-line summary.
struct FunctionIndexEntry {
    QString Slug;
    QString Summary;
    int LineNumber = 0;
};

// The index page's rows in the order they stand. Throws IoError when the page cannot be read
// and InvalidDataError when it is not well formed.
std::vector<FunctionIndexEntry> readFunctionIndex(const QString &indexPagePath);

} // namespace Morvane
