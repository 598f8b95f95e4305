/*
 * Checks what a program reads from the runtime's input functions by feeding them synthetic SDL
 * events. The fixture opens a 64 by 48 screen on the headless drivers, then a test queues events,
 * through pushKey or by filling in an SDL_Event itself. The order is push, Flip, query: the key
 * and button state lives in the runtime, and Flip is what brings queued events into it.
 */
#include "MorvaneRuntime.h"

#include "RuntimeProgramBuild.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Morvane;

namespace {

// Events reach the program at the next Flip, as if the user had pressed the keys meanwhile.
class RuntimeInputTest : public testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style starts the test binary afresh for EXPECT_EXIT, so the child opens
        // its own SDL instead of inheriting a forked copy.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // SDL picks its drivers when video and audio start, so this has to come before Graphics.
        useHeadlessMediaDrivers();
        MorvaneRuntime_Graphics(64, 48, false);
    }

    // Pushed events leave SDL's own keyboard state untouched, so a key reads as down only if the
    // runtime tracks the events themselves.
    static void pushKey(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&event);
    }
};

} // namespace

TEST_F(RuntimeInputTest, KeyDownHoldsUntilReleaseWhileKeyHitReportsAPressOnce) {
    pushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_FALSE(MorvaneRuntime_KeyDown(KEY_SPACE)) << "events arrive at Flip";

    MorvaneRuntime_Flip();
    EXPECT_TRUE(MorvaneRuntime_KeyDown(KEY_SPACE));
    EXPECT_TRUE(MorvaneRuntime_KeyHit(KEY_SPACE));
    EXPECT_FALSE(MorvaneRuntime_KeyHit(KEY_SPACE)) << "a press is reported once";
    EXPECT_FALSE(MorvaneRuntime_KeyDown(KEY_ENTER));

    // No event is waiting here, so the held state has to carry over from the earlier Flip.
    MorvaneRuntime_Flip();
    EXPECT_TRUE(MorvaneRuntime_KeyDown(KEY_SPACE)) << "the key is still held";
    EXPECT_FALSE(MorvaneRuntime_KeyHit(KEY_SPACE));

    pushKey(SDL_SCANCODE_SPACE, false);
    MorvaneRuntime_Flip();
    EXPECT_FALSE(MorvaneRuntime_KeyDown(KEY_SPACE));
    EXPECT_FALSE(MorvaneRuntime_KeyHit(KEY_SPACE));
}

TEST_F(RuntimeInputTest, AHitNotAskedForIsGoneAfterTheNextFlip) {
    pushKey(SDL_SCANCODE_A, true);
    // Press and release reach the same Flip, so the key already reads as up after it. KeyHit is
    // not asked before the second Flip, since asking would use up the hit and hide whether Flip
    // drops it.
    pushKey(SDL_SCANCODE_A, false);
    MorvaneRuntime_Flip();
    EXPECT_FALSE(MorvaneRuntime_KeyDown(KEY_A));
    MorvaneRuntime_Flip();
    EXPECT_FALSE(MorvaneRuntime_KeyHit(KEY_A));
}

TEST_F(RuntimeInputTest, KeysHaveTheProgramsCodesAndGenericModifiersMatchEitherSide) {
    struct Key {
        SDL_Scancode scancode;
        // A generic code stands last, because the KeyHit check takes codes.back().
        std::vector<int> codes; // every code that reads this key as down
    };
    const std::vector<Key> keys = {
        {SDL_SCANCODE_ESCAPE, {KEY_ESC}},
        {SDL_SCANCODE_Z, {KEY_Z}},
        {SDL_SCANCODE_0, {KEY_0}},
        {SDL_SCANCODE_F12, {KEY_F12}},
        {SDL_SCANCODE_KP_7, {KEY_NUMPAD_7}},
        {SDL_SCANCODE_APOSTROPHE, {KEY_APOSTROPHE}},
        {SDL_SCANCODE_LSHIFT, {KEY_LEFT_SHIFT, KEY_SHIFT}},
        {SDL_SCANCODE_RSHIFT, {KEY_RIGHT_SHIFT, KEY_SHIFT}},
        {SDL_SCANCODE_LCTRL, {KEY_LEFT_CTRL, KEY_CTRL}},
        {SDL_SCANCODE_RCTRL, {KEY_RIGHT_CTRL, KEY_CTRL}},
        {SDL_SCANCODE_LALT, {KEY_LEFT_ALT, KEY_ALT}},
        {SDL_SCANCODE_RALT, {KEY_RIGHT_ALT, KEY_ALT}},
    };
    // Holds every code from the table, so a key is also checked against the others' codes: left
    // shift has to read true for two of these and false for the other 13.
    const std::vector<int> probes = {KEY_ESC,        KEY_Z,          KEY_0,           KEY_F12,
                                     KEY_NUMPAD_7,   KEY_APOSTROPHE, KEY_SHIFT,       KEY_CTRL,
                                     KEY_ALT,        KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT, KEY_LEFT_CTRL,
                                     KEY_RIGHT_CTRL, KEY_LEFT_ALT,   KEY_RIGHT_ALT};
    for (const Key &key : keys) {
        pushKey(key.scancode, true);
        MorvaneRuntime_Flip();
        for (int probe : probes) {
            const bool expected =
                std::find(key.codes.begin(), key.codes.end(), probe) != key.codes.end();
            EXPECT_EQ(MorvaneRuntime_KeyDown(probe), expected)
                << SDL_GetScancodeName(key.scancode) << " read as code " << probe;
        }
        EXPECT_TRUE(MorvaneRuntime_KeyHit(key.codes.back())) << SDL_GetScancodeName(key.scancode);
        // Left down, this key would still read as pressed in the next round and fail its probes.
        pushKey(key.scancode, false);
        MorvaneRuntime_Flip();
    }
}

TEST_F(RuntimeInputTest, MouseButtonsAndPositionInScreenPixels) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3 and the middle one 2, so the runtime has to translate. No
    // motion event is sent: the position comes with the button event.
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.state = SDL_PRESSED;
    event.button.x = 10;
    event.button.y = 12;
    SDL_PushEvent(&event);
    MorvaneRuntime_Flip();
    EXPECT_TRUE(MorvaneRuntime_MouseButton(2)) << "2 is the right button";
    EXPECT_FALSE(MorvaneRuntime_MouseButton(1));
    EXPECT_FALSE(MorvaneRuntime_MouseButton(3));
    EXPECT_TRUE(MorvaneRuntime_MouseHit(2));
    EXPECT_FALSE(MorvaneRuntime_MouseHit(2));
    EXPECT_EQ(MorvaneRuntime_MouseX(), 10);
    EXPECT_EQ(MorvaneRuntime_MouseY(), 12);

    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    MorvaneRuntime_Flip();
    EXPECT_FALSE(MorvaneRuntime_MouseButton(2));
}

TEST_F(RuntimeInputTest, AScaledWindowReportsTheMouseInScreenPixels) {
    MorvaneRuntime_ScaleWindow(2);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // Odd coordinates show that the fraction is dropped at scale 2: 21 / 2 gives 10, and 95, the
    // bottom row of the 96 in the window, gives 47.
    event.motion.x = 21;
    event.motion.y = 95;
    SDL_PushEvent(&event);
    MorvaneRuntime_Flip();
    EXPECT_EQ(MorvaneRuntime_MouseX(), 10);
    EXPECT_EQ(MorvaneRuntime_MouseY(), 47);
    EXPECT_EQ(MorvaneRuntime_ScreenWidth(), 64) << "the screen keeps its size";
}

TEST_F(RuntimeInputTest, TextInputGathersTypedTextOnlyWhileStarted) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The last two bytes are one UTF-8 character, so the backspace below has to remove both of
    // them.
    SDL_strlcpy(typed.text.text, "h\xC3\xA9", sizeof typed.text.text);
    SDL_PushEvent(&typed);
    // Text arriving before StartTextInput is discarded, not saved up for later.
    MorvaneRuntime_Flip();
    EXPECT_EQ(std::string(MorvaneRuntime_GetTextInput()), "");

    MorvaneRuntime_StartTextInput();
    SDL_PushEvent(&typed);
    MorvaneRuntime_Flip();
    EXPECT_EQ(std::string(MorvaneRuntime_GetTextInput()), "h\xC3\xA9");

    pushKey(SDL_SCANCODE_BACKSPACE, true);
    pushKey(SDL_SCANCODE_BACKSPACE, false);
    MorvaneRuntime_Flip();
    EXPECT_EQ(std::string(MorvaneRuntime_GetTextInput()), "h") << "backspace takes a character";

    MorvaneRuntime_SetTextInput("name");
    EXPECT_EQ(std::string(MorvaneRuntime_GetTextInput()), "name");
    MorvaneRuntime_ClearTextInput();
    EXPECT_EQ(std::string(MorvaneRuntime_GetTextInput()), "");
    MorvaneRuntime_StopTextInput();
}

TEST_F(RuntimeInputTest, WithoutControllersJoysticksReadAsAbsent) {
    // The fixture replaces only the video and audio drivers, so this needs a machine with no
    // controller attached. Indexes 0, -1 and 9 all have to give neutral values.
    EXPECT_EQ(MorvaneRuntime_JoyCount(), 0);
    EXPECT_FALSE(MorvaneRuntime_JoyConnected(0));
    EXPECT_EQ(std::string(MorvaneRuntime_JoyName(0)), "");
    EXPECT_FALSE(MorvaneRuntime_JoyButtonDown(0, JOY_BUTTON_A));
    EXPECT_FALSE(MorvaneRuntime_JoyButtonHit(-1, JOY_BUTTON_A));
    EXPECT_EQ(MorvaneRuntime_JoyAxis(9, JOY_AXIS_LEFT_X), 0.0);
}

TEST_F(RuntimeInputTest, ClosingTheWindowEndsTheProgram) {
    // The block runs in a child process and must not get past Flip: EXPECT_EXIT fails if its
    // statement completes.
    EXPECT_EXIT(
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            MorvaneRuntime_Flip();
        },
        testing::ExitedWithCode(0), testing::Eq(std::string()));
}
