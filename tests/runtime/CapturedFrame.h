#pragma once

#include <QString>

#include <array>
#include <vector>

namespace Morvane {

using Rgb = std::array<int, 3>;

// A frame that a program captured with MORVANE_CAPTURE_FRAME; empty when there is none.
struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // RGB rows

    Rgb at(int x, int y) const;
};

CapturedFrame readCapturedFrame(const QString &path);

} // namespace Morvane
