/*
 * Writes a stream update as record text; the optional fields are passed on as optionals, without
 * being unwrapped here.
 */
#include "AssistantStreamUpdate.h"

#include "support/RecordText.h"

namespace Morvane {

QString AssistantStreamUpdate::toString() const {
    return RecordText(QStringLiteral("AssistantStreamUpdate"))
        .field(u"Kind", Kind)
        .field(u"Text", Text)
        .field(u"FilePath", FilePath)
        .field(u"OriginalContent", OriginalContent)
        .toString();
}

} // namespace Morvane
