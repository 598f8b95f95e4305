#include "MorvaneRuntime.h"

#include "RuntimeProgramBuild.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Morvane;

// Checked loosely: the point is that Flip waits for the frame rate, not how exactly.
TEST(RuntimeFramePacingTest, SixtyFramesAtSixtyFramesPerSecondTakeAboutASecond) {
    useHeadlessMediaDrivers();
    MorvaneRuntime_Graphics(32, 32, false);
    MorvaneRuntime_MaxFps(60);
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < 60; ++frame) {
        MorvaneRuntime_Cls();
        MorvaneRuntime_Flip();
    }
    const qint64 milliseconds = timer.elapsed();
    EXPECT_GE(milliseconds, 900);
    EXPECT_LE(milliseconds, 3000);
    EXPECT_GT(MorvaneRuntime_FrameDelta(), 0.005);
    EXPECT_LT(MorvaneRuntime_FrameDelta(), 0.2);
}
