#pragma once

#include <QString>

namespace Morvane {

// The same text in storage kept for the rest of the process. Copies of it share that storage
// the way copies of a string literal do, without reference counting, which pays off for the
// few texts that very many objects copy (the file name of every line and syntax node). Each
// distinct text is stored once.
QString permanentText(const QString &text);

} // namespace Morvane
