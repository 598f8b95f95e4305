#pragma once

#include <QString>

#include <array>

namespace Morvane {

// The help topics in reading order, each a page path below the help folder without
// ".html"; the assistant lists and reads them.
extern const std::array<QStringView, 14> HelpTopicNames;

} // namespace Morvane
