// Programs under media/ drawing, reading keys, playing sound and video and pacing frames, built
// from their sources and run headless.

#include "BuiltPrograms.h"

#include "codegen/ToolchainProfile.h"

#include <QDataStream>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds and runs the media fixtures and judges them by exit code, printed output, error output or
// single pixels of a frame. For the pixel tests an environment variable names a PNG in the test's
// folder, the program writes a frame there, and the test loads it once the program has ended.
// Tables of expected pixels then go through one shared comparison. Inputs that a program needs,
// such as images, a sound file or a preloaded library, have to be in place before the run.
struct ExpectedPixel {
    const char *what;
    int x;
    int y;
    QRgb color;
};

// The colour that the drawing and resize tests expect wherever nothing was drawn or the clip
// region cut a drawing off.
const QRgb background = qRgb(0, 0, 64);

// Goes on after a mismatch, so one run reports each wrong pixel with its label. Callers assert the
// frame's size first, because QImage::pixel gives no defined result outside the image.
void expectPixels(const QImage &frame, const std::vector<ExpectedPixel> &expected) {
    for (const ExpectedPixel &pixel : expected)
        EXPECT_EQ(frame.pixel(pixel.x, pixel.y), pixel.color)
            << pixel.what << " at " << pixel.x << "," << pixel.y;
}

class MediaProgramTest : public BuiltProgramTest {
protected:
    // The first frame a program that ends well shows.
    QImage firstFrameOf(const QString &name) {
        QProcessEnvironment capture;
        const QString framePath = m_folder.filePath(u"frame.png"_s);
        capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
        const ProgramRun result = runExpectingOutput(name, capture);
        EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
        // If no frame was written, this is a null image of size 0x0, and the caller's check of the
        // size fails.
        return QImage(framePath);
    }
};

TEST_F(MediaProgramTest, DrawingShowsEveryPrimitiveABufferImagesAndSprites) {
    copyFixture(u"runtime/media/quadrants.png"_s);
    copyFixture(u"runtime/media/strip.png"_s);
    QProcessEnvironment capture;
    const QString framePath = m_folder.filePath(u"frame.png"_s);
    capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
    const ProgramRun result = runExpectingOutput(u"media/Drawing"_s, capture);
    // A failed image load is reported but does not end the program: this line is expected together
    // with exit code 0.
    EXPECT_EQ(result.Errors.toStdString(), "cannot load image 'missing.png': can't fopen\n");
    EXPECT_EQ(result.ExitCode, 0);

    const QImage frame(framePath);
    // Has to stop the test on failure, since the pixel reads below need a frame of this size.
    ASSERT_EQ(frame.size(), QSize(96, 64));
    const std::vector<ExpectedPixel> expected = {
        {"inside the filled rectangle", 8, 8, qRgb(255, 0, 0)},
        {"outside the filled rectangle", 16, 8, background},
        {"on the rectangle's outline", 20, 8, qRgb(0, 255, 0)},
        {"inside the outline", 25, 8, background},
        {"on the line", 50, 20, qRgb(255, 255, 255)},
        {"on the circle", 46, 10, qRgb(255, 255, 0)},
        {"in the circle's middle", 40, 10, background},
        {"inside the clip region", 8, 28, qRgb(0, 255, 255)},
        {"cut off by the clip region", 24, 28, background},
        {"moved by the draw offset", 41, 25, qRgb(255, 0, 255)},
        {"where the offset rectangle would be without the offset", 1, 1, background},
        {"in the colour the restored draw state holds", 50, 24, qRgb(0, 255, 255)},
        {"the buffer drawn back, left half", 57, 28, qRgb(255, 128, 0)},
        {"the buffer drawn back, right half", 62, 28, qRgb(0, 0, 255)},
        {"part of the buffer", 69, 25, qRgb(0, 0, 255)},
        {"below the part of the buffer", 69, 29, background},
        {"image, top left", 0, 36, qRgb(255, 0, 0)},
        {"image, top right", 3, 36, qRgb(0, 255, 0)},
        {"image, bottom left", 0, 39, qRgb(0, 0, 255)},
        {"image, bottom right", 3, 39, qRgb(255, 255, 255)},
        {"scaled image, bottom left", 9, 41, qRgb(0, 0, 255)},
        {"image part", 21, 37, qRgb(0, 255, 0)},
        {"beside the image part", 22, 37, background},
        {"sprite frame 1", 27, 37, qRgb(0, 255, 0)},
        {"sprite frame 2", 33, 37, qRgb(0, 0, 255)},
        {"a pixel written into the image", 40, 44, qRgb(255, 255, 255)},
        {"beside the written pixel", 41, 44, qRgb(255, 0, 0)},
    };
    expectPixels(frame, expected);

    // Runs the program already built once more, now capturing frame 2 into the same path. Had the
    // second run written nothing, the old picture would still be there with red at (8, 8), and the
    // check would fail.
    capture.insert(u"MORVANE_CAPTURE_AT"_s, u"2"_s);
    run(m_executable, capture);
    EXPECT_EQ(QImage(framePath).pixel(8, 8), qRgb(0, 64, 0)) << "the second frame is cleared";
}

TEST_F(MediaProgramTest, ChangingTheWindowSizeKeepsBufferDrawingAndTheClipRegion) {
    QProcessEnvironment capture;
    const QString framePath = m_folder.filePath(u"frame.png"_s);
    capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
    const ProgramRun result = runExpectingOutput(u"media/WindowResize"_s, capture);
    EXPECT_EQ(result.Errors.toStdString(), "");

    const QImage frame(framePath);
    ASSERT_EQ(frame.size(), QSize(32, 32));
    const std::vector<ExpectedPixel> expected = {
        {"a buffer cleared before Graphics changed the size", 21, 21, qRgb(255, 0, 0)},
        {"a buffer filled before ScaleWindow", 27, 21, qRgb(0, 255, 0)},
        {"inside the clip region", 4, 4, qRgb(255, 255, 255)},
        {"right of the clip region", 16, 4, background},
        {"below the clip region", 21, 28, background},
    };
    expectPixels(frame, expected);
}

TEST_F(MediaProgramTest, AnImageDrawnTwiceInAFrameKeepsTheScaleModeOfEachDrawing) {
    QProcessEnvironment capture;
    const QString framePath = m_folder.filePath(u"frame.png"_s);
    capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
    // Built and run in separate steps, as this test looks at the exit code and the frame and
    // compares no printed output.
    const QString executable = build(u"media/ScaleModes"_s);
    ASSERT_FALSE(executable.isEmpty());
    const ProgramRun result = run(executable, capture);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors.toStdString();

    const QImage frame(framePath);
    ASSERT_EQ(frame.size(), QSize(80, 40));
    const QRgb yellow = qRgb(255, 255, 0);
    // The sharp drawing is sampled at columns 15 and 24. Column 55 is column 15 moved by 40, half
    // the frame's width, and so samples the smooth drawing. There the test merely rules out pure
    // yellow and pure black, so it does not depend on the exact blend.
    EXPECT_EQ(frame.pixel(15, 19), yellow) << "sharp: the top left pixel reaches its edge";
    EXPECT_EQ(frame.pixel(24, 19), qRgb(0, 0, 0)) << "sharp: the top right pixel is black";
    EXPECT_NE(frame.pixel(55, 19), yellow) << "smooth: blended near the edge";
    EXPECT_NE(frame.pixel(55, 19), qRgb(0, 0, 0)) << "smooth: blended near the edge";
}

// Builds the library that presses the space key for the program.
QString buildKeyPresser(const QString &folder) {
    const QString library = folder + u"/press-space.so"_s;
    QProcess compile;
    // Puts clang's error messages into the one stream that is read for the failure text below.
    compile.setProcessChannelMode(QProcess::MergedChannels);
    compile.start(QStandardPaths::findExecutable(u"clang"_s),
                  {u"-shared"_s, u"-fPIC"_s, u"-O1"_s, u"-I"_s,
                   toolchainProfile(RuntimePlatform::Linux).SdlIncludeDirectory,
                   QStringLiteral(MORVANE_FIXTURES_DIR "/programs/PressSpace.c"), u"-lSDL2"_s,
                   u"-o"_s, library});
    // -1 waits without a time limit; the default of 30 seconds could give up on a slow machine.
    compile.waitForFinished(-1);
    // An ASSERT cannot stand here because it returns without a value, and this function returns a
    // string. After a failed compilation the path is therefore still returned and the test goes
    // on.
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();
    return library;
}

TEST_F(MediaProgramTest, KeyDownHoldsAcrossFramesWhileKeyHitReportsThePressOnce) {
    QProcessEnvironment presser;
    // The dynamic loader loads a library named in LD_PRELOAD ahead of the program's other
    // libraries, which brings the key press into the process without any change to the fixture.
    presser.insert(u"LD_PRELOAD"_s, buildKeyPresser(m_folder.path()));
    const ProgramRun result = runExpectingOutput(u"media/Keyboard"_s, presser);
    EXPECT_EQ(result.Errors.toStdString(), "");
    EXPECT_EQ(result.ExitCode, 0);
}

// Half a second of silence as 16-bit mono PCM.
QByteArray silentWave() {
    const quint32 rate = 22050;
    // Two bytes a sample make 44100 bytes a second, so 22050 bytes are 11025 samples, or half a
    // second. The byte count equals the sample rate for this length and format alone.
    const quint32 dataSize = rate;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // WAVE files are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    // Chunk names are written raw, because the stream's << operator for C strings would put a
    // length in front and add a terminating zero.
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: the header is 44 bytes long, so 36 of them
    // count, plus the data, 22086 in total.
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, 44100 bytes a second, 2
    // bytes per sample frame, 16 bits a sample. Changing the channels or the bits means changing
    // the two derived values too.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    return bytes + QByteArray(dataSize, '\0');
}

TEST_F(MediaProgramTest, AGeneratedWavePlaysPausesResumesAndStopsWithoutError) {
    // The file has to be in the program's folder before the run starts.
    writeIntoFolder(u"tone.wav"_s, silentWave());
    const ProgramRun result = runExpectingOutput(u"media/Sound"_s);
    EXPECT_EQ(result.Errors.toStdString(), "");
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(MediaProgramTest, EachDrawingOfAnImageKeepsTheScaleModeItWasDrawnWith) {
    const QImage frame = firstFrameOf(u"media/ScaleModesOfImageAndDefault"_s);
    ASSERT_EQ(frame.size(), QSize(64, 32));
    // Between the white and the black pixel, smooth scaling blends and sharp scaling does not.
    const auto blended = [&](int x, int y) {
        // One channel is enough for a grey. The limits keep 40 steps away from both ends, so pure
        // black (0) and pure white (255) count as not blended, even if slightly off.
        const int grey = qRed(frame.pixel(x, y));
        return grey > 40 && grey < 215;
    };
    // Row 4 samples the drawings that follow the default mode, row 20 those that follow the
    // image's own. Columns 16 and 48 lie 32 apart, half the frame's width, and pair a smooth
    // drawing with a sharp one.
    EXPECT_TRUE(blended(16, 4)) << "smooth by the default mode";
    EXPECT_FALSE(blended(48, 4)) << "sharp by the default mode";
    EXPECT_TRUE(blended(16, 20)) << "smooth by the image's own mode";
    EXPECT_FALSE(blended(48, 20)) << "sharp by the image's own mode";
}

TEST_F(MediaProgramTest, RotationsThatAreNoNumberDrawTheImageUnturned) {
    const QImage frame = firstFrameOf(u"media/Rotations"_s);
    ASSERT_EQ(frame.size(), QSize(32, 16));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb black = qRgb(0, 0, 0);
    // A half turn around the top left corner carries the image up and to the left of that corner.
    // That is why (22, 10) is red while (25, 13), where the unturned image would lie, is black.
    const std::vector<ExpectedPixel> expected = {
        {"turned by NaN", 3, 3, red},
        {"turned by infinity", 11, 5, red},
        {"turned by minus infinity", 14, 2, red},
        {"infinity added to the draw rotation", 25, 3, red},
        {"left of the unturned image", 23, 3, black},
        {"turned by 180 degrees around its top left corner", 22, 10, red},
        {"where 180 degrees turned it away from", 25, 13, black},
    };
    expectPixels(frame, expected);
}

TEST_F(MediaProgramTest, VideosOfSmallAndOddFrameSizesPlayToTheirEnds) {
    const ProgramRun result = runExpectingOutput(u"media/VideoSizes"_s);
    EXPECT_EQ(result.Errors.toStdString(), "");
    EXPECT_EQ(result.ExitCode, 0);
}

// Checked loosely: the point is that Flip waits for the frame rate, not how exactly.
TEST_F(MediaProgramTest, SixtyFramesAtSixtyFramesPerSecondTakeAboutASecond) {
    const QString executable = build(u"media/FramePacing"_s);
    ASSERT_FALSE(executable.isEmpty());
    const ProgramRun result = run(executable);
    EXPECT_EQ(result.Errors.toStdString(), "");
    const QList<QByteArray> lines = result.Output.split('\n');
    // Two printed lines make three parts, the last one empty, because the output ends in a line
    // break. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 3) << result.Output.toStdString();
    const qint64 milliseconds = lines[0].toLongLong();
    // Sixty frames at 60 a second take about 1000 ms. The lower limit fails if Flip does not wait,
    // and also if the line is no number, since that converts to 0; the upper one leaves room for a
    // slow machine.
    EXPECT_GE(milliseconds, 900);
    EXPECT_LE(milliseconds, 3000);
    EXPECT_EQ(lines[1], "1") << "the last frame's delta is about a sixtieth of a second";
}

} // namespace
