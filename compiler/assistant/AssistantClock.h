#pragma once

#include <QDateTime>

#include <functional>

namespace Morvane {

// Where the assistant reads the time: message stamps, deadlines and dates in answers. Tests
// give a clock of their own, so nothing depends on the real time passing.
using AssistantClock = std::function<QDateTime()>;

// The system's clock in UTC.
QDateTime systemUtcNow();

} // namespace Morvane
