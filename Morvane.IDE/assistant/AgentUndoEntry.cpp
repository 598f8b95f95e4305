/*
 * Renders an entry as text through RecordText, giving the type's name and then both fields in
 * declaration order.
 */
#include "AgentUndoEntry.h"

#include "support/RecordText.h"

namespace Morvane {

QString AgentUndoEntry::toString() const {
    return RecordText(QStringLiteral("AgentUndoEntry"))
        .field(u"Path", Path)
        .field(u"OriginalContent", OriginalContent)
        .toString();
}

} // namespace Morvane
