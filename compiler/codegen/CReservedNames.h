#pragma once

#include <QString>

namespace Morvane {

// Words of C that no program name may take as its C identifier: the keywords of C17 and of
// the revisions clang also knows, and the names the standard headers and our runtime header
// give a meaning (true, NULL, size_t, main, MorvaneRuntime_...). Compared case-sensitively,
// as C does.
bool isCKeyword(const QString &identifier);

// Names of the C standard library and of the runtime: a program routine or variable of
// such a name would redeclare or interpose on it.
bool isCLibraryName(const QString &identifier);

} // namespace Morvane
