// Programs under world/ with particles, physics, tile maps and video, built from their sources
// and run headless.

#include "BuiltPrograms.h"

#include "RuntimeWorkspace.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the world fixtures and checks what they print, their error output and, where something is
// drawn, pixels of a captured frame. Most tests go through one helper that demands a run without
// errors. The test of broken maps checks the error lines itself, as they are its subject. Map
// files and the clip are copied or generated into the program's folder before it runs.
class WorldProgramTest : public BuiltProgramTest {
protected:
    void expectCleanRun(const QString &name, const QProcessEnvironment &extraEnvironment = {}) {
        const ProgramRun result = runExpectingOutput(name, extraEnvironment);
        EXPECT_EQ(result.Errors.toStdString(), "");
        EXPECT_EQ(result.ExitCode, 0);
    }
};

TEST_F(WorldProgramTest, ParticleCountRisesAfterEmittingAndFallsToZeroAfterTheirLife) {
    QProcessEnvironment capture;
    const QString framePath = m_folder.filePath(u"frame.png"_s);
    capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
    expectCleanRun(u"world/Particles"_s, capture);
    // The 4x4 image at scale 2, its top left corner on the particles at (8, 8).
    const QImage frame(framePath);
    ASSERT_EQ(frame.size(), QSize(32, 32));
    EXPECT_EQ(frame.pixel(8, 8), qRgb(255, 0, 0));
    // Scaled to 8 pixels, the image covers 8 to 15 in both directions, so (15, 15) is its last
    // pixel and (16, 16) the first one beyond it.
    EXPECT_EQ(frame.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(16, 16), qRgb(0, 0, 64));
}

TEST_F(WorldProgramTest, ABallDroppedOnAStaticBoxRestsOnItWithOneCollision) {
    expectCleanRun(u"world/Physics"_s);
}

TEST_F(WorldProgramTest, AStaticBodyGivenAVelocityStaysAtRestAndCarriesNothingAlong) {
    expectCleanRun(u"world/StaticBodies"_s);
}

TEST_F(WorldProgramTest, TheFixtureMapInBothFormsGivesItsSizeLayersTilesObjectsAndProperties) {
    copyFixture(u"maps/map.json"_s);
    copyFixture(u"maps/map.tmx"_s);
    expectCleanRun(u"world/Maps"_s);
}

TEST_F(WorldProgramTest, AMissingOrMalformedMapIsNullWithOneLineOnStandardError) {
    copyFixture(u"maps/map.json"_s);
    const QByteArray json =
        TestWorkspace::readFile(QStringLiteral(MORVANE_FIXTURES_DIR "/maps/map.json"));
    // Half of the text leaves the outermost JSON value unclosed, so the parser has to reject it.
    writeIntoFolder(u"truncated.json"_s, json.left(json.size() / 2));
    QByteArray tmx = TestWorkspace::readFile(QStringLiteral(MORVANE_FIXTURES_DIR "/maps/map.tmx"));
    // replace changes tmx itself, which is why it is not const. The damaged end tags no longer
    // close their layers, so the file is not well-formed XML.
    writeIntoFolder(u"corrupted.tmx"_s, tmx.replace("</layer>", "</lay"));
    const ProgramRun result = runExpectingOutput(u"world/BrokenMaps"_s);
    EXPECT_EQ(result.ExitCode, 0);
    const QString errors = QString::fromUtf8(result.Errors);
    const QStringList lines = errors.split(u'\n', Qt::SkipEmptyParts);
    // One line for each of the three maps: one that was not put into the folder, one cut short and
    // one damaged. The lines are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(lines.size(), 3) << errors.toStdString();
    EXPECT_EQ(lines[0], u"cannot load map 'missing.json': No such file or directory"_s);
    EXPECT_EQ(lines[1], u"cannot load map 'truncated.json': the file is not valid JSON"_s);
    // The text after the colon gives the details and is left out of the comparison.
    EXPECT_TRUE(
        lines[2].startsWith(u"cannot load map 'corrupted.tmx': the file is not valid XML: "_s))
        << lines[2].toStdString();
}

// Five red frames of 16x12 at ten frames a second, in the uncompressed YUV4MPEG2 form.
QByteArray redClip() {
    QByteArray clip = "YUV4MPEG2 W16 H12 F10:1 Ip A1:1 C420jpeg\n";
    // A frame is its marker line, 192 bytes of brightness and two colour planes of 48 bytes, each
    // at half the width and half the height. In full-range YCbCr, pure red is about 76, 85, 255.
    for (int frame = 0; frame < 5; ++frame)
        clip += "FRAME\n" + QByteArray(16 * 12, char(76)) + QByteArray(16 * 12 / 4, char(85)) +
                QByteArray(16 * 12 / 4, char(255));
    return clip;
}

TEST_F(WorldProgramTest, AGeneratedClipPlaysToItsEndIntoTheWindow) {
    writeIntoFolder(u"clip.y4m"_s, redClip());
    QProcessEnvironment capture;
    const QString framePath = m_folder.filePath(u"frame.png"_s);
    capture.insert(u"MORVANE_CAPTURE_FRAME"_s, framePath);
    // The clip has five frames, so the fifth is its last.
    capture.insert(u"MORVANE_CAPTURE_AT"_s, u"5"_s);
    expectCleanRun(u"world/Video"_s, capture);
    const QImage frame(framePath);
    ASSERT_EQ(frame.size(), QSize(32, 24)) << "the clip's last frame was shown";
    const QColor middle = frame.pixelColor(16, 12);
    // Loose limits, because converting from YCbCr and scaling can shift the colour a little.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_LT(middle.blue(), 60);
}

} // namespace
