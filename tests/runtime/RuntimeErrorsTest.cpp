#include "MorvaneRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class RuntimeErrorsTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

struct FailingCall {
    const char *name;
    std::function<void()> call;
    std::string message;
};

} // namespace

TEST_F(RuntimeErrorsTest, FailedChecksReportTheirLocationAndExitWithOne) {
    const std::vector<FailingCall> cases = {
        {"null object", [] { MorvaneRuntime_RequireObject(nullptr, "Player", "game.mv", 12, 5); },
         "game.mv:12:5: runtime error: null object of type 'Player'\n"},
        {"free of null",
         [] {
             void *object = nullptr;
             MorvaneRuntime_FreeObject(&object, "Enemy", "game.mv", 20, 3);
         },
         "game.mv:20:3: runtime error: null object of type 'Enemy'\n"},
        {"index past the end",
         [] { MorvaneRuntime_CheckArrayIndex(3, 3, "scores", 0, "arrays.mv", 7, 9); },
         "arrays.mv:7:9: runtime error: index 3 is out of range for dimension 0 of array "
         "'scores' with length 3\n"},
        {"negative index",
         [] { MorvaneRuntime_CheckArrayIndex(-1, 4, "grid", 1, "arrays.mv", 8, 2); },
         "arrays.mv:8:2: runtime error: index -1 is out of range for dimension 1 of array "
         "'grid' with length 4\n"},
        {"bad dimension",
         [] { MorvaneRuntime_CheckArrayDimension(2, 2, "grid", "arrays.mv", 9, 14); },
         "arrays.mv:9:14: runtime error: dimension 2 is out of range for array 'grid' of rank "
         "2\n"},
        {"negative size",
         [] {
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, -1, "items", "arrays.mv", 10, 1);
         },
         "arrays.mv:10:1: runtime error: size -1 of array 'items' is negative\n"},
        {"size beyond memory",
         [] {
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, 1LL << 61, "items", "arrays.mv", 11,
                                        1);
         },
         "arrays.mv:11:1: runtime error: out of memory for 2305843009213693952 elements of array "
         "'items'\n"},
        {"storage the system cannot give",
         [] {
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, 1LL << 46, "items", "arrays.mv", 12,
                                        1);
         },
         "arrays.mv:12:1: runtime error: out of memory for 70368744177664 elements of array "
         "'items'\n"},
        {"unavailable entry point",
         [] {
             MorvaneRuntime_DebugStatement("main.mv", 4, 1);
             MorvaneRuntime_Graphics(640, 480, false);
         },
         "main.mv:4:1: runtime error: Graphics is not available in this build\n"},
        {"unavailable entry point with a suffixed name",
         [] {
             MorvaneRuntime_DebugStatement("main.mv", 5, 7);
             MorvaneRuntime_JoyAxis(0, 0);
         },
         "main.mv:5:7: runtime error: JoyAxis# is not available in this build\n"},
        {"unavailable entry point with its own location",
         [] {
             void *pixels = nullptr;
             long long count = 0;
             MorvaneRuntime_LoadImagePixels(1, &pixels, &count, "pixels", "image.mv", 6, 3);
         },
         "image.mv:6:3: runtime error: LoadImagePixels is not available in this build\n"},
        {"invalid file handle",
         [] {
             MorvaneRuntime_DebugStatement("files.mv", 2, 5);
             MorvaneRuntime_ReadLine(99);
         },
         "files.mv:2:5: runtime error: invalid file handle 99\n"},
        {"file handle of a failed open",
         [] {
             MorvaneRuntime_DebugStatement("files.mv", 3, 5);
             MorvaneRuntime_WriteLine(MorvaneRuntime_OpenFile("/nonexistent/folder/x", true), "x");
         },
         "files.mv:3:5: runtime error: invalid file handle 0\n"},
        {"free of a null map",
         [] {
             TiledMap *map = nullptr;
             MorvaneRuntime_DebugStatement("maps.mv", 9, 1);
             MorvaneRuntime_FreeLoadedTiledMap(&map);
         },
         "maps.mv:9:1: runtime error: null object of type 'TiledMap'\n"},
    };
    for (const FailingCall &failing : cases)
        EXPECT_EXIT(failing.call(), testing::ExitedWithCode(1), testing::Eq(failing.message))
            << failing.name;
}

TEST_F(RuntimeErrorsTest, AnErrorBeforeAnyStatementHasNoLocation) {
    EXPECT_EXIT(MorvaneRuntime_Cls(), testing::ExitedWithCode(1),
                testing::Eq(std::string("runtime error: Cls is not available in this build\n")));
}

TEST_F(RuntimeErrorsTest, TerminateEndsWithTheGivenCode) {
    EXPECT_EXIT(MorvaneRuntime_Terminate(3), testing::ExitedWithCode(3),
                testing::Eq(std::string()));
    EXPECT_EXIT(MorvaneRuntime_Exit(0), testing::ExitedWithCode(0), testing::Eq(std::string()));
}
