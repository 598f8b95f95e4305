/*
 * Derives hash keys for paths, folding case only where samePath ignores it.
 */
#include "PathRules.h"

#include "NameComparison.h"

namespace Morvane {

QString pathKey(const QString &path) {
    return pathCaseSensitivity() == Qt::CaseSensitive ? path : foldName(path);
}

} // namespace Morvane
