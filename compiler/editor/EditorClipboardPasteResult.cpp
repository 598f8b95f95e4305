/*
 * Builds the text form of a paste result by handing each field with its name to a record writer,
 * in declaration order.
 */
#include "EditorClipboardPasteResult.h"

#include "support/RecordText.h"

namespace Morvane {

QString EditorClipboardPasteResult::toString() const {
    return RecordText(QStringLiteral("EditorClipboardPasteResult"))
        .field(u"Text", Text)
        .field(u"SelectionStart", SelectionStart)
        .field(u"SelectionLength", SelectionLength)
        .field(u"CaretOffset", CaretOffset)
        .field(u"HasChanges", HasChanges)
        .toString();
}

} // namespace Morvane
