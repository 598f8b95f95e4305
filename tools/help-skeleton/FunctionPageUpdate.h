#pragma once

#include <QString>
#include <QStringList>

namespace Morvane {

struct FunctionPageUpdateReport {
    int Written = 0;
    int Updated = 0;
    int Unchanged = 0;
    // One line per function page that could not be written or brought up to date.
    QStringList Problems;
};

// Writes the pending page of every catalogue function without a page, with its summary from
// the index page system-functions.html, and rewrites the signature table of every page that
// exists. Nothing but the signature table of an existing page changes.
FunctionPageUpdateReport updateFunctionPages(const QString &helpFolder);

} // namespace Morvane
