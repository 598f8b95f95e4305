/*
 * Supplies the system's time through a function that fits the AssistantClock signature.
 */
#include "AssistantClock.h"

namespace Morvane {

QDateTime systemUtcNow() {
    return QDateTime::currentDateTimeUtc();
}

} // namespace Morvane
