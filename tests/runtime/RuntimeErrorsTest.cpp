/*
 * Makes runtime calls that must fail and checks, through gtest death tests, the exit code and the
 * exact text on standard error. Most cases sit in one table, and each runs in a child process, so
 * handles, windows and the current statement of one case do not reach the next. A location in a
 * message comes either from the call's own arguments or from the last
 * MorvaneRuntime_DebugStatement, which therefore has to run before the failing call. The last test
 * covers the milder kind of failure, which prints one line and returns 0.
 */
#include "MorvaneRuntime.h"

#include "RuntimeProgramBuild.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Morvane;

namespace {

class RuntimeErrorsTest : public testing::Test {
protected:
    // In this style gtest starts the test binary again for each death test instead of only
    // forking, so threads of the parent cannot disturb the child. The child runs the test from its
    // beginning, and code ahead of EXPECT_EXIT is executed there as well.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// `call` has to create everything it needs, because it runs in a fresh process. `message` is all
// of standard error, line feed included.
struct FailingCall {
    const char *name;
    std::function<void()> call;
    std::string message;
};

} // namespace

TEST_F(RuntimeErrorsTest, FailedChecksReportTheirLocationAndExitWithOne) {
    // Indexes and dimensions count from 0, so index 3 with length 3 and dimension 2 with rank 2
    // are the first values outside their range.
    const std::vector<FailingCall> cases = {
        {"null object", [] { MorvaneRuntime_RequireObject(nullptr, "Player", "game.mv", 12, 5); },
         "game.mv:12:5: runtime error: null object of type 'Player'\n"},
        {"free of null",
         [] {
             // Unlike free() in C, freeing a null object is an error and is reported with the
             // object's type.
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
             // A negative size has its own message and must be caught before it is turned into a
             // byte count, where it would look like a huge allocation.
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, -1, "items", "arrays.mv", 10, 1);
         },
         "arrays.mv:10:1: runtime error: size -1 of array 'items' is negative\n"},
        {"size beyond memory",
         [] {
             // 2^61 elements of 8 bytes are 2^64 bytes, which wraps to 0 in 64 bits. The size has
             // to be checked before the multiplication, or the allocation would seem to succeed.
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, 1LL << 61, "items", "arrays.mv", 11,
                                        1);
         },
         "arrays.mv:11:1: runtime error: out of memory for 2305843009213693952 elements of array "
         "'items'\n"},
        {"storage the system cannot give",
         [] {
             // 2^46 elements of 8 bytes are 2^49 bytes. That fits in 64 bits, so here the
             // allocation itself has to fail and be reported.
             void *storage = nullptr;
             long long length = 0;
             MorvaneRuntime_ResizeArray(&storage, 8, &length, 1LL << 46, "items", "arrays.mv", 12,
                                        1);
         },
         "arrays.mv:12:1: runtime error: out of memory for 70368744177664 elements of array "
         "'items'\n"},
        {"negative size of one dimension",
         [] {
             // The first size is valid and the second is not, so checking only the first dimension
             // would not pass this case.
             void *storage = nullptr;
             long long lengths[2] = {};
             const long long sizes[] = {3, -1};
             MorvaneRuntime_AllocateArray(&storage, 8, lengths, sizes, 2, "grid", "arrays.mv", 13,
                                          5);
         },
         "arrays.mv:13:5: runtime error: size -1 of array 'grid' is negative\n"},
        {"more elements than a count holds",
         [] {
             // 2^40 * 2^40 is 2^80, more than a long long can hold. No element count can be
             // printed, which is why this message speaks of "the elements" without a number.
             void *storage = nullptr;
             long long lengths[2] = {};
             const long long sizes[] = {1LL << 40, 1LL << 40};
             MorvaneRuntime_AllocateArray(&storage, 8, lengths, sizes, 2, "grid", "arrays.mv", 14,
                                          5);
         },
         "arrays.mv:14:5: runtime error: out of memory for the elements of array 'grid'\n"},
        {"integer division by zero", [] { MorvaneRuntime_DivideInteger(7, 0, "numbers.mv", 3, 5); },
         "numbers.mv:3:5: runtime error: division by zero\n"},
        {"Mod by zero", [] { MorvaneRuntime_ModInteger(-7, 0, "numbers.mv", 4, 1); },
         "numbers.mv:4:1: runtime error: division by zero\n"},
        {"physics world handle 0",
         [] {
             // The physics call takes no file or line, so this statement supplies the main.mv:4:1
             // of the message.
             MorvaneRuntime_DebugStatement("main.mv", 4, 1);
             MorvaneRuntime_CreatePhysicsBox(0, 0, 0, 10, 10, false);
         },
         "main.mv:4:1: runtime error: invalid physics world handle 0\n"},
        {"a physics world where a body belongs",
         [] {
             // The world's handle is 1, and the message shows the same number refused as a body: a
             // handle is valid only for its own kind of resource.
             const long long world = MorvaneRuntime_CreatePhysicsWorld(0.0, 9.8);
             MorvaneRuntime_DebugStatement("main.mv", 5, 1);
             MorvaneRuntime_BodyX(world);
         },
         "main.mv:5:1: runtime error: invalid physics body handle 1\n"},
        {"freed particle system",
         [] {
             // A freed handle is told apart from one that was never given out: the message says
             // "was freed" instead of "invalid".
             const long long system = MorvaneRuntime_CreateParticleSystem(10);
             MorvaneRuntime_FreeParticleSystem(system);
             MorvaneRuntime_DebugStatement("main.mv", 6, 1);
             MorvaneRuntime_EmitParticles(system, 1, 0, 0);
         },
         "main.mv:6:1: runtime error: particle system handle 1 was freed\n"},
        {"particle range the wrong way round",
         [] {
             // The range arrives as minimum 2.0 and maximum 1.0. It is reported, not swapped.
             const long long system = MorvaneRuntime_CreateParticleSystem(10);
             MorvaneRuntime_DebugStatement("main.mv", 7, 1);
             MorvaneRuntime_SetParticleLife(system, 2.0, 1.0);
         },
         "main.mv:7:1: runtime error: SetParticleLife needs a minimum no greater than its "
         "maximum\n"},
        {"collision index past the last",
         [] {
             // The world was never stepped and has no collisions, so even index 0 is past the end.
             const long long world = MorvaneRuntime_CreatePhysicsWorld(0.0, 9.8);
             MorvaneRuntime_DebugStatement("main.mv", 8, 1);
             MorvaneRuntime_PhysicsCollisionBodyA(world, 0);
         },
         "main.mv:8:1: runtime error: PhysicsCollisionBodyA: collision index 0 is out of range "
         "for 0 collisions\n"},
        {"map handle 0",
         [] {
             MorvaneRuntime_DebugStatement("maps.mv", 10, 1);
             MorvaneRuntime_TiledMapWidth(0);
         },
         "maps.mv:10:1: runtime error: invalid map handle 0\n"},
        {"drawing before the window is open",
         [] {
             // Relies on the fresh process: other cases in this table open a window, and this one
             // must not see it.
             MorvaneRuntime_DebugStatement("main.mv", 5, 7);
             MorvaneRuntime_DrawLine(0, 0, 10, 10);
         },
         "main.mv:5:7: runtime error: DrawLine needs the graphics window; call Graphics first\n"},
        {"image handle 0 with the call's own location",
         [] {
             // The pixel functions carry the array name and the location as arguments, so this
             // case needs no DebugStatement.
             void *pixels = nullptr;
             long long count = 0;
             MorvaneRuntime_LoadImagePixels(0, &pixels, &count, "pixels", "image.mv", 6, 3);
         },
         "image.mv:6:3: runtime error: invalid image handle 0\n"},
        {"image handle never given",
         [] {
             MorvaneRuntime_DebugStatement("image.mv", 7, 1);
             MorvaneRuntime_DrawImage(12, 0, 0);
         },
         "image.mv:7:1: runtime error: invalid image handle 12\n"},
        {"pixels that do not fill the image",
         [] {
             // Has to come before Graphics, so that the window can open on a machine without a
             // display.
             useHeadlessMediaDrivers();
             MorvaneRuntime_Graphics(16, 16, false);
             const long long image = MorvaneRuntime_CreateImage(2, 2);
             // Three values for a 2x2 image, which needs 2 * 2 = 4.
             const long long pixels[3] = {};
             MorvaneRuntime_UpdateImagePixels(image, pixels, 3, "pixels", "image.mv", 8, 5);
         },
         "image.mv:8:5: runtime error: array 'pixels' holds 3 pixels, but the 2x2 image has 4\n"},
        {"a sprite frame past the strip",
         [] {
             useHeadlessMediaDrivers();
             MorvaneRuntime_Graphics(16, 16, false);
             // The strip cut into 4x4 frames gives 3 of them, numbered 0 to 2, so the frame 3
             // drawn below is the first one outside.
             const long long sprite =
                 MorvaneRuntime_LoadSprite(MORVANE_FIXTURES_DIR "/runtime/media/strip.png", 4, 4);
             MorvaneRuntime_DebugStatement("sprite.mv", 3, 9);
             MorvaneRuntime_DrawSprite(sprite, 3, 0, 0);
         },
         "sprite.mv:3:9: runtime error: frame 3 is out of range for sprite 1 with 3 frames\n"},
        {"a buffer drawn into itself",
         [] {
             useHeadlessMediaDrivers();
             MorvaneRuntime_Graphics(16, 16, false);
             // The same buffer is made the drawing target and then the source of the drawing.
             const long long buffer = MorvaneRuntime_CreateBuffer(4, 4);
             MorvaneRuntime_SetBufferTarget(buffer);
             MorvaneRuntime_DebugStatement("buffer.mv", 5, 1);
             MorvaneRuntime_DrawBuffer(buffer, 0, 0);
         },
         "buffer.mv:5:1: runtime error: a buffer cannot be drawn into itself\n"},
        {"sound handle 0",
         [] {
             MorvaneRuntime_DebugStatement("sound.mv", 2, 1);
             MorvaneRuntime_PlaySfx(0);
         },
         "sound.mv:2:1: runtime error: invalid sound handle 0\n"},
        {"font handle 0",
         [] {
             MorvaneRuntime_DebugStatement("text.mv", 3, 1);
             MorvaneRuntime_FreeFont(0);
         },
         "text.mv:3:1: runtime error: invalid font handle 0\n"},
        {"restoring a draw state never saved",
         [] {
             // No draw state was pushed in this process, so there is nothing to restore.
             MorvaneRuntime_DebugStatement("state.mv", 9, 1);
             MorvaneRuntime_PopDrawState();
         },
         "state.mv:9:1: runtime error: PopDrawState without a saved draw state\n"},
        {"unknown blend mode",
         [] {
             MorvaneRuntime_DebugStatement("state.mv", 10, 1);
             MorvaneRuntime_SetDefaultBlendMode(7);
         },
         "state.mv:10:1: runtime error: invalid blend mode 7\n"},
        {"invalid file handle",
         [] {
             MorvaneRuntime_DebugStatement("files.mv", 2, 5);
             MorvaneRuntime_ReadLine(99);
         },
         "files.mv:2:5: runtime error: invalid file handle 99\n"},
        {"file handle of a failed open",
         [] {
             // The failed open only returns 0 and prints nothing, since the message below is the
             // complete output. The error comes when that 0 is used.
             MorvaneRuntime_DebugStatement("files.mv", 3, 5);
             MorvaneRuntime_WriteLine(MorvaneRuntime_OpenFile("/nonexistent/folder/x", true), "x");
         },
         "files.mv:3:5: runtime error: invalid file handle 0\n"},
        {"free of a null map",
         [] {
             // The function takes no type or location, so the type name in the message is fixed
             // and the location is the statement's.
             TiledMap *map = nullptr;
             MorvaneRuntime_DebugStatement("maps.mv", 9, 1);
             MorvaneRuntime_FreeLoadedTiledMap(&map);
         },
         "maps.mv:9:1: runtime error: null object of type 'TiledMap'\n"},
    };
    // All cases share one source line, so the name is what identifies a failing one. testing::Eq
    // compares literally; a plain string would be read as a regular expression and could match
    // part of the output.
    for (const FailingCall &failing : cases)
        EXPECT_EXIT(failing.call(), testing::ExitedWithCode(1), testing::Eq(failing.message))
            << failing.name;
}

// No DebugStatement has run in the child, so the message starts directly with "runtime error:" and
// has no empty file name or zero line in front.
TEST_F(RuntimeErrorsTest, AnErrorBeforeAnyStatementHasNoLocation) {
    EXPECT_EXIT(MorvaneRuntime_Cls(), testing::ExitedWithCode(1),
                testing::Eq(std::string(
                    "runtime error: Cls needs the graphics window; call Graphics first\n")));
}

TEST_F(RuntimeErrorsTest, TerminateEndsWithTheGivenCode) {
    // Ending on purpose is silent: standard error must stay empty whatever the code.
    EXPECT_EXIT(MorvaneRuntime_Terminate(3), testing::ExitedWithCode(3),
                testing::Eq(std::string()));
    EXPECT_EXIT(MorvaneRuntime_Exit(0), testing::ExitedWithCode(0), testing::Eq(std::string()));
}

// The expected text uses the parent's handle number, while the child loads the font anew, so both
// processes must be given the same number.
TEST_F(RuntimeErrorsTest, AFreedHandleStaysInvalid) {
    const long long font =
        MorvaneRuntime_LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10);
    // Handle 0 would mean that this font file is not installed or could not be loaded, and then
    // there is nothing to free twice.
    ASSERT_GT(font, 0);
    // The first free must succeed without a word; only the second may produce the message. Both
    // run under the same statement location.
    EXPECT_EXIT(
        {
            MorvaneRuntime_DebugStatement("text.mv", 4, 2);
            MorvaneRuntime_FreeFont(font);
            MorvaneRuntime_FreeFont(font);
        },
        testing::ExitedWithCode(1),
        testing::Eq("text.mv:4:2: runtime error: font handle " + std::to_string(font) +
                    " was freed\n"));
}

// Runs in the test process without a death test, because a failed load must not end the program.
// The file exists but is a PNG, so the failure comes from its content and not from a missing path.
TEST_F(RuntimeErrorsTest, AResourceThatCannotBeLoadedGivesHandleZeroAndOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MorvaneRuntime_LoadFont(MORVANE_FIXTURES_DIR "/runtime/media/notanimage.png", 10), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot load font '" MORVANE_FIXTURES_DIR
              "/runtime/media/notanimage.png': Couldn't load font file\n");
}
