/*
 * Gives the text form of a line's colouring, with the spans and the open-block flag named.
 */
#include "LineColorizationState.h"

#include "support/RecordText.h"

namespace Morvane {

QString LineColorizationState::toString() const {
    return RecordText(QStringLiteral("LineColorizationState"))
        .field(u"Spans", Spans)
        .field(u"EndsInBlockComment", EndsInBlockComment)
        .toString();
}

} // namespace Morvane
