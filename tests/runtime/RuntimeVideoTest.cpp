/*
 * Plays generated clips in a compiled program without a display and checks the picture on screen
 * at a chosen Flip. SetUp writes the clips and then builds the program; each capture runs it
 * afresh, with the frame number passed through environment variables. The clips use plain colours,
 * so a few pixels tell which frame is showing.
 */
#include "CapturedFrame.h"
#include "RuntimeProgramBuild.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Morvane;

namespace {

// The member order matters, because the colours below are filled in by position.
struct Yuv {
    unsigned char y;
    unsigned char u;
    unsigned char v;
};

// Full-range JPEG values: for red, 0.299 * 255 gives 76.
const Yuv red = {76, 85, 255};
const Yuv green = {150, 44, 21};
const Yuv blue = {29, 255, 107};

// A clip in the uncompressed YUV4MPEG2 form, which FFmpeg reads: one colour per frame at
// `framesPerSecond`.
QByteArray clipOf(int width, int height, int framesPerSecond, const std::vector<Yuv> &frames) {
    QByteArray clip = QByteArrayLiteral("YUV4MPEG2 W") + QByteArray::number(width) +
                      QByteArrayLiteral(" H") + QByteArray::number(height) +
                      QByteArrayLiteral(" F") + QByteArray::number(framesPerSecond) +
                      QByteArrayLiteral(":1 Ip A1:1 C420jpeg\n");
    // Both colour planes are halved in each direction, so width and height must be even: 16x12
    // gives 192 bytes, then 48 and 48.
    const int lumaSize = width * height;
    for (const Yuv &frame : frames) {
        clip += QByteArrayLiteral("FRAME\n");
        clip += QByteArray(lumaSize, static_cast<char>(frame.y));
        clip += QByteArray(lumaSize / 4, static_cast<char>(frame.u));
        clip += QByteArray(lumaSize / 4, static_cast<char>(frame.v));
    }
    return clip;
}

void expectColor(const CapturedFrame &frame, const Rgb &strong, const char *what) {
    // The far points lie outside 16x12, so they show that the clip was enlarged. The wide limits
    // leave room for colour conversion.
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{31, 23}, std::pair{16, 12}})
        for (int channel = 0; channel < 3; ++channel) {
            if (strong[channel] != 0)
                EXPECT_GT(frame.at(x, y)[channel], 200) << what << " at " << x << "," << y;
            else
                EXPECT_LT(frame.at(x, y)[channel], 60) << what << " at " << x << "," << y;
        }
}

class RuntimeVideoTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        write(QStringLiteral("clip.y4m"), clipOf(16, 12, 10, std::vector<Yuv>(5, red)));
        // Only the first frame is blue, so a clip stopped there differs from one that played on.
        std::vector<Yuv> skippable(10, green);
        skippable.front() = blue;
        write(QStringLiteral("skippable.y4m"), clipOf(16, 12, 50, skippable));
        executable = folder.filePath(QStringLiteral("video"));
        const QString failure = buildRuntimeProgram(
            QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/world/Video.c"), executable);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Runs the program and gives the frame shown at its Flip number `flip`.
    CapturedFrame runCapturing(int flip) {
        const QString capture = folder.filePath(QStringLiteral("frame.png"));
        // Otherwise a run that captured nothing could pass with the picture of an earlier run.
        QFile::remove(capture);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("MORVANE_CAPTURE_FRAME"), capture);
        environment.insert(QStringLiteral("MORVANE_CAPTURE_AT"), QString::number(flip));
        const ProgramRun run = runHeadless(executable, folder.path(), environment);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_EQ(run.standardOutput.toStdString(), "played\nwent on\nskipped\nnot skipped\n");
        EXPECT_EQ(run.standardError.toStdString(),
                  "cannot load video 'missing.y4m': No such file or directory\n");
        return readCapturedFrame(capture);
    }

    QTemporaryDir folder;
    QString executable;
};

} // namespace

// Each video frame is one Flip: the first clip's five, one of the skipped clip, the program's own
// Flip, then the unskippable clip's ten.
TEST_F(RuntimeVideoTest, GeneratedClipPlaysToItsEndIntoTheWindowAndAMissingOneIsReported) {
    const CapturedFrame frame = runCapturing(5);
    // Checked first because the colour check reads up to x = 31.
    ASSERT_EQ(frame.width, 32);
    expectColor(frame, {255, 0, 0}, "the clip's last frame, filling the screen");
}

TEST_F(RuntimeVideoTest, AKeyPressEndsASkippableVideoOnly) {
    // The skipped clip's frame is Flip 6; looking at 7 shows that it stays after the video ends.
    expectColor(runCapturing(7), {0, 0, 255}, "the skipped clip's first frame, left on screen");
    // 5 + 1 + 1 + 10 = 17, the last Flip.
    expectColor(runCapturing(17), {0, 255, 0}, "the unskippable clip's last frame");
}
