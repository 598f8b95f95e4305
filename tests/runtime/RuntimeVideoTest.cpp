#include "CapturedFrame.h"
#include "RuntimeProgramBuild.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// A clip in the uncompressed YUV4MPEG2 form, which FFmpeg reads: `frames` frames of one colour
// at 10 frames a second.
QByteArray uniformClip(int width, int height, int frames, unsigned char y, unsigned char u,
                       unsigned char v) {
    QByteArray clip = QByteArrayLiteral("YUV4MPEG2 W") + QByteArray::number(width) +
                      QByteArrayLiteral(" H") + QByteArray::number(height) +
                      QByteArrayLiteral(" F10:1 Ip A1:1 C420jpeg\n");
    const int lumaSize = width * height;
    for (int frame = 0; frame < frames; ++frame) {
        clip += QByteArrayLiteral("FRAME\n");
        clip += QByteArray(lumaSize, static_cast<char>(y));
        clip += QByteArray(lumaSize / 4, static_cast<char>(u));
        clip += QByteArray(lumaSize / 4, static_cast<char>(v));
    }
    return clip;
}

} // namespace

TEST(RuntimeVideoTest, GeneratedClipPlaysToItsEndIntoTheWindowAndAMissingOneIsReported) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile clip(folder.filePath(QStringLiteral("clip.y4m")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(uniformClip(16, 12, 5, 76, 85, 255)); // red
    clip.close();
    const QString executable = folder.filePath(QStringLiteral("video"));
    const QString failure = buildRuntimeProgram(
        QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/world/Video.c"), executable);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QString capture = folder.filePath(QStringLiteral("frame.png"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MORVANE_CAPTURE_FRAME"), capture);
    environment.insert(QStringLiteral("MORVANE_CAPTURE_AT"), QStringLiteral("5"));
    const ProgramRun run = runHeadless(executable, folder.path(), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput.toStdString(), "played\nwent on\n");
    EXPECT_EQ(run.standardError.toStdString(),
              "cannot load video 'missing.y4m': No such file or directory\n");

    // The last of the five frames fills the 32x24 screen, which has the clip's proportions.
    const CapturedFrame frame = readCapturedFrame(capture);
    ASSERT_EQ(frame.width, 32);
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{31, 23}, std::pair{16, 12}}) {
        const Rgb pixel = frame.at(x, y);
        EXPECT_GT(pixel[0], 200) << x << "," << y;
        EXPECT_LT(pixel[1], 60) << x << "," << y;
        EXPECT_LT(pixel[2], 60) << x << "," << y;
    }
}
