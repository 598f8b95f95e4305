/*
 * Writes the result of a line move as one text, passing its seven fields by name, in the order of
 * their declaration, to RecordText.
 */
#include "EditorLineMoveResult.h"

#include "support/RecordText.h"

namespace Morvane {

QString EditorLineMoveResult::toString() const {
    return RecordText(QStringLiteral("EditorLineMoveResult"))
        .field(u"Text", Text)
        .field(u"SelectionStart", SelectionStart)
        .field(u"SelectionLength", SelectionLength)
        .field(u"CaretOffset", CaretOffset)
        .field(u"Breakpoints", Breakpoints)
        .field(u"ActiveExecutionLine", ActiveExecutionLine)
        .field(u"HasChanges", HasChanges)
        .toString();
}

} // namespace Morvane
