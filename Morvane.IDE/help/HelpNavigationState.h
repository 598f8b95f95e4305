#pragma once

#include <QString>

#include <vector>

namespace Morvane {

// One history entry: a page and how far down it was scrolled (device-independent pixels).
struct HelpNavigationState {
    QString Uri;
    double ScrollOffset = 0;

    bool operator==(const HelpNavigationState &) const = default;
};

// Used as a stack: push appends, pop takes the last entry.
using HelpHistory = std::vector<HelpNavigationState>;

} // namespace Morvane
