/*
 * Builds a fixture program with the runtime, runs it headless in a temporary folder and checks the
 * picture it leaves behind. SetUp copies the images the program loads and compiles it; each test
 * then names a capture file through environment variables, runs the program and decodes that PNG
 * with stb_image. Drawing happens in the child program, so the expected colours and texts here
 * must change together with Drawing.c.
 */
#include "RuntimeProgramBuild.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace Morvane;

namespace {

using Rgb = std::array<int, 3>;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    // Rows follow each other without padding, three bytes per pixel: in a frame 96 wide, (8, 8)
    // starts at (8 * 96 + 8) * 3 = 2328. Both coordinates must lie inside the frame.
    Rgb at(int x, int y) const {
        const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
    }
};

// Asks stb_image for three channels whatever the file holds, so an alpha channel is dropped. A
// capture that cannot be opened leaves the size at 0 and the pixels empty, and the callers'
// assertions on the width then stop the test before at() reads anything.
Frame readFrame(const QString &path) {
    Frame frame;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void *)> data(
        stbi_load(path.toLocal8Bit().constData(), &frame.width, &frame.height, &channels, 3),
        stbi_image_free);
    if (data)
        frame.pixels.assign(data.get(), data.get() + frame.width * frame.height * 3);
    return frame;
}

struct ExpectedPixel {
    const char *what;
    int x;
    int y;
    Rgb color;
};

const Rgb background = {0, 0, 64};
const Rgb red = {255, 0, 0};
const Rgb green = {0, 255, 0};
const Rgb blue = {0, 0, 255};
const Rgb white = {255, 255, 255};
const Rgb cyan = {0, 255, 255};
const Rgb magenta = {255, 0, 255};

class RuntimeDrawingTest : public testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs a program that was
    // not built.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // missing.png is left out on purpose: the program tries to load it, and the first test
        // expects the message and the handle 0 that result.
        for (const char *name : {"quadrants.png", "strip.png"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/media/") +
                                        QLatin1StringView(name),
                                    folder.filePath(QLatin1StringView(name))));
        executable = folder.filePath(QStringLiteral("drawing"));
        const QString failure = buildRuntimeProgram(
            QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/media/Drawing.c"), executable);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // Removed with everything in it when the fixture object goes. Each test has its own fixture
    // object and therefore its own build and captures.
    QTemporaryDir folder;
    QString executable;
};

} // namespace

TEST_F(RuntimeDrawingTest, CapturedFrameShowsEveryWayOfDrawing) {
    const QString capture = folder.filePath(QStringLiteral("frame.png"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MORVANE_CAPTURE_FRAME"), capture);
    const ProgramRun run = runHeadless(executable, folder.path(), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The whole text is compared, so one more warning from the runtime fails the test. The failed
    // load is reported, yet the exit code above is still 0.
    EXPECT_EQ(run.standardError.toStdString(), "cannot load image 'missing.png': can't fopen\n");
    // The two pixel values are 0xFFFF0000 and 0xFF00FF00, red and green with a full top byte.
    EXPECT_EQ(run.standardOutput.toStdString(),
              "image 2\nwidth 4\nheight 4\nhotspot 2\nmissing 0\npixel count 2\n"
              "first pixel 4294901760\nsecond pixel 4278255360\nscreen 96\n");

    const Frame frame = readFrame(capture);
    // The size is asserted rather than expected because the table below indexes pixels up to
    // column 89 and row 55.
    ASSERT_EQ(frame.width, 96);
    ASSERT_EQ(frame.height, 64);
    // Points are chosen in pairs around an edge where possible: the filled rectangle is red at x =
    // 8 and gone at x = 16, and the 4x4 image at its hotspot ends at x = 81 with background at 82.
    // Added colours sum per channel, so green on red gives {255, 255, 0}.
    const std::vector<ExpectedPixel> expected = {
        {"inside the filled rectangle", 8, 8, red},
        {"right of the filled rectangle", 16, 8, background},
        {"added onto the filled rectangle", 11, 5, {255, 255, 0}},
        {"on the rectangle's outline", 20, 8, green},
        {"inside the outline", 25, 8, background},
        {"on the line", 50, 20, white},
        {"on the circle", 46, 10, {255, 255, 0}},
        {"in the circle's middle", 40, 10, background},
        {"inside the clip region", 8, 28, cyan},
        {"cut off by the clip region", 24, 28, background},
        {"moved by the draw offset", 41, 25, magenta},
        {"where the offset rectangle would be without the offset", 1, 1, background},
        {"turned by the draw rotation", 89, 35, magenta},
        {"after the draw state is restored", 50, 24, cyan},
        {"the buffer drawn back", 60, 28, {255, 128, 0}},
        {"image, top left", 0, 36, red},
        {"image, top right", 3, 36, green},
        {"image, bottom left", 0, 39, blue},
        {"image, bottom right", 3, 39, white},
        {"scaled image, top left", 9, 37, red},
        {"scaled image, top right", 13, 37, green},
        {"scaled image, bottom left", 9, 41, blue},
        {"image part", 21, 37, green},
        {"beside the image part", 22, 37, background},
        {"nine-slice, top left corner", 60, 36, red},
        {"nine-slice, top right corner", 71, 36, green},
        {"nine-slice, bottom left corner", 60, 47, blue},
        {"nine-slice, middle", 62, 38, red},
        {"image at its hotspot, top left", 78, 38, red},
        {"image at its hotspot, bottom right", 81, 41, white},
        {"right of the image at its hotspot", 82, 41, background},
        {"image turned around its hotspot, red part", 41, 53, red},
        {"image turned around its hotspot, green part", 41, 55, green},
        {"image with its colours halved", 30, 52, {128, 0, 0}},
        {"sprite frame 1", 27, 37, green},
        {"sprite frame 2", 33, 37, blue},
        {"pixels written into an image", 40, 44, red},
        {"second pixel written into an image", 41, 44, green},
    };
    for (const ExpectedPixel &pixel : expected)
        EXPECT_EQ(frame.at(pixel.x, pixel.y), pixel.color)
            << pixel.what << " at " << pixel.x << "," << pixel.y;

    // Glyph shapes are not compared, only counted: the background has no red, so more than 10
    // strongly red pixels in this 24x14 corner can only come from something drawn there.
    int textPixels = 0;
    for (int y = 50; y < 64; ++y)
        for (int x = 0; x < 24; ++x)
            textPixels += frame.at(x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(textPixels, 10) << "the text is missing";
}

// Without MORVANE_CAPTURE_AT the test above finds red at (8, 8); asking for frame 2 must give a
// different picture, cleared to another colour.
TEST_F(RuntimeDrawingTest, CaptureTakesTheFrameItIsAskedFor) {
    const QString capture = folder.filePath(QStringLiteral("second.png"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MORVANE_CAPTURE_FRAME"), capture);
    environment.insert(QStringLiteral("MORVANE_CAPTURE_AT"), QStringLiteral("2"));
    const ProgramRun run = runHeadless(executable, folder.path(), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const Frame frame = readFrame(capture);
    ASSERT_EQ(frame.width, 96);
    // The parentheses around the Rgb keep the preprocessor from splitting its commas into macro
    // arguments.
    EXPECT_EQ(frame.at(8, 8), (Rgb{0, 64, 0})) << "the second frame is cleared";
}
