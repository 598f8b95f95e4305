#pragma once

namespace Morvane {

// A run of document characters.
struct TextSegment {
    int StartOffset = 0;
    int Length = 0;

    int EndOffset() const { return StartOffset + Length; }

    bool operator==(const TextSegment &) const = default;
};

} // namespace Morvane
