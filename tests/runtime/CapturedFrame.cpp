/*
 * Loads a captured image into rows of RGB bytes and looks up single pixels in them.
 */
#include "CapturedFrame.h"

#include <memory>

// The runtime library carries the image reader.
#include <stb/stb_image.h>

namespace Morvane {

// Nothing checks the range, so x and y must lie inside the frame. With width 10, (2, 1) starts at
// byte 36.
Rgb CapturedFrame::at(int x, int y) const {
    const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
}

CapturedFrame readCapturedFrame(const QString &path) {
    CapturedFrame frame;
    int channels = 0;
    // The last argument asks for three channels whatever the image file holds.
    std::unique_ptr<unsigned char, void (*)(void *)> data(
        stbi_load(path.toLocal8Bit().constData(), &frame.width, &frame.height, &channels, 3),
        stbi_image_free);
    if (data)
        frame.pixels.assign(data.get(), data.get() + frame.width * frame.height * 3);
    else
        frame = {};
    return frame;
}

} // namespace Morvane
