/* Input: keyboard, mouse, text input and game controllers, read from the events that Flip pumps.
   Part of MorvaneRuntime.Linux.c. */

enum { KEY_CODE_COUNT = 256, MOUSE_BUTTON_COUNT = 6, JOY_SLOT_COUNT = 8 };

/* The physical keys behind the program's key codes; the generic Shift, Ctrl and Alt codes have
   none of their own and stand for either side. */
static const struct {
    int keyCode;
    SDL_Scancode scancode;
} keyScancodes[] = {
    {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},
    {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_ENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_ESC, SDL_SCANCODE_ESCAPE},
    {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_END, SDL_SCANCODE_END},
    {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_UP, SDL_SCANCODE_UP},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN},
    {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_0, SDL_SCANCODE_0},
    {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},
    {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},
    {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},
    {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},
    {KEY_9, SDL_SCANCODE_9},
    {KEY_LEFT_WIN, SDL_SCANCODE_LGUI},
    {KEY_RIGHT_WIN, SDL_SCANCODE_RGUI},
    {KEY_APPS, SDL_SCANCODE_APPLICATION},
    {KEY_NUMPAD_0, SDL_SCANCODE_KP_0},
    {KEY_NUMPAD_1, SDL_SCANCODE_KP_1},
    {KEY_NUMPAD_2, SDL_SCANCODE_KP_2},
    {KEY_NUMPAD_3, SDL_SCANCODE_KP_3},
    {KEY_NUMPAD_4, SDL_SCANCODE_KP_4},
    {KEY_NUMPAD_5, SDL_SCANCODE_KP_5},
    {KEY_NUMPAD_6, SDL_SCANCODE_KP_6},
    {KEY_NUMPAD_7, SDL_SCANCODE_KP_7},
    {KEY_NUMPAD_8, SDL_SCANCODE_KP_8},
    {KEY_NUMPAD_9, SDL_SCANCODE_KP_9},
    {KEY_NUMPAD_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
    {KEY_NUMPAD_ADD, SDL_SCANCODE_KP_PLUS},
    {KEY_NUMPAD_SEPARATOR, SDL_SCANCODE_KP_COMMA},
    {KEY_NUMPAD_SUBTRACT, SDL_SCANCODE_KP_MINUS},
    {KEY_NUMPAD_DECIMAL, SDL_SCANCODE_KP_PERIOD},
    {KEY_NUMPAD_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_LEFT_SHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_RIGHT_SHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_LEFT_CTRL, SDL_SCANCODE_LCTRL},
    {KEY_RIGHT_CTRL, SDL_SCANCODE_RCTRL},
    {KEY_LEFT_ALT, SDL_SCANCODE_LALT},
    {KEY_RIGHT_ALT, SDL_SCANCODE_RALT},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {KEY_EQUALS, SDL_SCANCODE_EQUALS},
    {KEY_COMMA, SDL_SCANCODE_COMMA},
    {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_PERIOD, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},
    {KEY_BACKTICK, SDL_SCANCODE_GRAVE},
    {KEY_LEFT_BRACKET, SDL_SCANCODE_LEFTBRACKET},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {KEY_RIGHT_BRACKET, SDL_SCANCODE_RIGHTBRACKET},
    {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
};

/* "Hit" flags are set by a press, cleared when a hit function reports them and at every Flip. */
static struct {
    unsigned char keyOfScancode[SDL_NUM_SCANCODES];
    bool keyDown[KEY_CODE_COUNT];
    bool keyHit[KEY_CODE_COUNT];
    bool mouseDown[MOUSE_BUTTON_COUNT];
    bool mouseHit[MOUSE_BUTTON_COUNT];
    long long mouseX;
    long long mouseY;
    bool pointerHidden;
    bool textInputActive;
    char *textInput; /* malloc'd, UTF-8 */
    size_t textInputLength;
    SDL_GameController *controllers[JOY_SLOT_COUNT];
    bool joyHit[JOY_SLOT_COUNT][SDL_CONTROLLER_BUTTON_MAX];
} input;

static void openController(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    int freeSlot = -1;
    for (int slot = JOY_SLOT_COUNT - 1; slot >= 0; --slot) {
        SDL_GameController *controller = input.controllers[slot];
        if (controller == NULL)
            freeSlot = slot;
        else if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id)
            return;
    }
    if (freeSlot >= 0)
        input.controllers[freeSlot] = SDL_GameControllerOpen(deviceIndex);
}

static void closeController(SDL_JoystickID id) {
    for (int slot = 0; slot < JOY_SLOT_COUNT; ++slot) {
        SDL_GameController *controller = input.controllers[slot];
        if (controller != NULL &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) {
            SDL_GameControllerClose(controller);
            input.controllers[slot] = NULL;
        }
    }
}

static int controllerSlot(SDL_JoystickID id) {
    for (int slot = 0; slot < JOY_SLOT_COUNT; ++slot) {
        SDL_GameController *controller = input.controllers[slot];
        if (controller != NULL &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id)
            return slot;
    }
    return -1;
}

/* Called once the window is open. */
static void initializeInput(void) {
    for (size_t i = 0; i < sizeof keyScancodes / sizeof keyScancodes[0]; ++i)
        input.keyOfScancode[keyScancodes[i].scancode] = (unsigned char)keyScancodes[i].keyCode;
    for (SDL_Scancode scancode = SDL_SCANCODE_A; scancode <= SDL_SCANCODE_Z; ++scancode)
        input.keyOfScancode[scancode] = (unsigned char)(KEY_A + (scancode - SDL_SCANCODE_A));
    for (SDL_Scancode scancode = SDL_SCANCODE_F1; scancode <= SDL_SCANCODE_F12; ++scancode)
        input.keyOfScancode[scancode] = (unsigned char)(KEY_F1 + (scancode - SDL_SCANCODE_F1));
    /* SDL starts with text input on; programs ask for it. */
    if (!input.textInputActive)
        SDL_StopTextInput();
    SDL_ShowCursor(input.pointerHidden ? SDL_DISABLE : SDL_ENABLE);
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_IsGameController(device))
            openController(device);
}

/* Mouse events count window points, which may differ from the renderer's pixels. */
static void setMousePosition(int windowX, int windowY) {
    int windowWidth;
    int windowHeight;
    SDL_GetWindowSize(graphics.window, &windowWidth, &windowHeight);
    SDL_Rect placement = screenPlacement(windowWidth, windowHeight);
    if (placement.w <= 0 || placement.h <= 0)
        return;
    input.mouseX = (long long)(windowX - placement.x) * graphics.width / placement.w;
    input.mouseY = (long long)(windowY - placement.y) * graphics.height / placement.h;
}

static void setMouseButton(Uint8 sdlButton, bool down) {
    /* Buttons are numbered 1 left, 2 right, 3 middle, then the side buttons. */
    static const int buttonOfSdlButton[MOUSE_BUTTON_COUNT] = {0, 1, 3, 2, 4, 5};
    if (sdlButton >= MOUSE_BUTTON_COUNT || buttonOfSdlButton[sdlButton] == 0)
        return;
    int button = buttonOfSdlButton[sdlButton];
    input.mouseDown[button] = down;
    if (down)
        input.mouseHit[button] = true;
}

static void appendTextInput(const char *value, size_t length) {
    char *grown = realloc(input.textInput, input.textInputLength + length + 1);
    if (grown == NULL)
        reportRuntimeErrorHere("out of memory");
    memcpy(grown + input.textInputLength, value, length);
    input.textInputLength += length;
    grown[input.textInputLength] = '\0';
    input.textInput = grown;
}

/* Backspace takes the last character back, with all the bytes that encode it. */
static void eraseLastTextInputCharacter(void) {
    while (input.textInputLength > 0 &&
           ((unsigned char)input.textInput[--input.textInputLength] & 0xC0) == 0x80) {
    }
    if (input.textInput != NULL)
        input.textInput[input.textInputLength] = '\0';
}

static void handleKey(const SDL_KeyboardEvent *event, bool down) {
    if (down && input.textInputActive && event->keysym.scancode == SDL_SCANCODE_BACKSPACE)
        eraseLastTextInputCharacter();
    if (event->repeat)
        return;
    int keyCode = input.keyOfScancode[event->keysym.scancode];
    if (keyCode == 0)
        return;
    input.keyDown[keyCode] = down;
    if (down)
        input.keyHit[keyCode] = true;
}

static void pumpEvents(void) {
    memset(input.keyHit, 0, sizeof input.keyHit);
    memset(input.mouseHit, 0, sizeof input.mouseHit);
    memset(input.joyHit, 0, sizeof input.joyHit);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            MorvaneRuntime_Terminate(0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(&event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            setMousePosition(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            setMousePosition(event.button.x, event.button.y);
            setMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_TEXTINPUT:
            if (input.textInputActive)
                appendTextInput(event.text.text, strlen(event.text.text));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            int slot = controllerSlot(event.cbutton.which);
            if (slot >= 0 && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                input.joyHit[slot][event.cbutton.button] = true;
            break;
        }
        default:
            break;
        }
    }
}

/* ---- Keyboard ---- */

static bool keyState(const bool *states, int keyCode) {
    switch (keyCode) {
    case KEY_SHIFT:
        return states[KEY_LEFT_SHIFT] || states[KEY_RIGHT_SHIFT];
    case KEY_CTRL:
        return states[KEY_LEFT_CTRL] || states[KEY_RIGHT_CTRL];
    case KEY_ALT:
        return states[KEY_LEFT_ALT] || states[KEY_RIGHT_ALT];
    default:
        return keyCode > 0 && keyCode < KEY_CODE_COUNT && states[keyCode];
    }
}

bool MorvaneRuntime_KeyDown(int keyCode) {
    return keyState(input.keyDown, keyCode);
}

bool MorvaneRuntime_KeyHit(int keyCode) {
    bool hit = keyState(input.keyHit, keyCode);
    switch (keyCode) {
    case KEY_SHIFT:
        input.keyHit[KEY_LEFT_SHIFT] = input.keyHit[KEY_RIGHT_SHIFT] = false;
        break;
    case KEY_CTRL:
        input.keyHit[KEY_LEFT_CTRL] = input.keyHit[KEY_RIGHT_CTRL] = false;
        break;
    case KEY_ALT:
        input.keyHit[KEY_LEFT_ALT] = input.keyHit[KEY_RIGHT_ALT] = false;
        break;
    default:
        if (hit)
            input.keyHit[keyCode] = false;
        break;
    }
    return hit;
}

/* ---- Mouse ---- */

bool MorvaneRuntime_MouseButton(long long buttonIndex) {
    return buttonIndex > 0 && buttonIndex < MOUSE_BUTTON_COUNT && input.mouseDown[buttonIndex];
}

bool MorvaneRuntime_MouseHit(long long buttonIndex) {
    if (buttonIndex <= 0 || buttonIndex >= MOUSE_BUTTON_COUNT || !input.mouseHit[buttonIndex])
        return false;
    input.mouseHit[buttonIndex] = false;
    return true;
}

long long MorvaneRuntime_MouseX(void) {
    return input.mouseX;
}

long long MorvaneRuntime_MouseY(void) {
    return input.mouseY;
}

void MorvaneRuntime_HidePointer(void) {
    input.pointerHidden = true;
    if (graphics.window != NULL)
        SDL_ShowCursor(SDL_DISABLE);
}

void MorvaneRuntime_ShowPointer(void) {
    input.pointerHidden = false;
    if (graphics.window != NULL)
        SDL_ShowCursor(SDL_ENABLE);
}

/* ---- Text input ---- */

void MorvaneRuntime_StartTextInput(void) {
    input.textInputActive = true;
    if (graphics.window != NULL)
        SDL_StartTextInput();
}

void MorvaneRuntime_StopTextInput(void) {
    input.textInputActive = false;
    if (graphics.window != NULL)
        SDL_StopTextInput();
}

void MorvaneRuntime_ClearTextInput(void) {
    input.textInputLength = 0;
    if (input.textInput != NULL)
        input.textInput[0] = '\0';
}

void MorvaneRuntime_SetTextInput(const char *value) {
    MorvaneRuntime_ClearTextInput();
    value = textOrEmpty(value);
    appendTextInput(value, strlen(value));
}

const char *MorvaneRuntime_GetTextInput(void) {
    return copyText(input.textInput != NULL ? input.textInput : "", input.textInputLength);
}

/* ---- Game controllers: slots 0 to 7, buttons and axes in SDL's order ---- */

static SDL_GameController *controllerAt(long long joy) {
    if (joy < 0 || joy >= JOY_SLOT_COUNT || input.controllers[joy] == NULL ||
        !SDL_GameControllerGetAttached(input.controllers[joy]))
        return NULL;
    return input.controllers[joy];
}

long long MorvaneRuntime_JoyCount(void) {
    long long count = 0;
    for (int slot = 0; slot < JOY_SLOT_COUNT; ++slot)
        if (controllerAt(slot) != NULL)
            ++count;
    return count;
}

bool MorvaneRuntime_JoyConnected(long long joy) {
    return controllerAt(joy) != NULL;
}

const char *MorvaneRuntime_JoyName(long long joy) {
    SDL_GameController *controller = controllerAt(joy);
    const char *name = controller != NULL ? SDL_GameControllerName(controller) : NULL;
    name = textOrEmpty(name);
    return copyText(name, strlen(name));
}

bool MorvaneRuntime_JoyButtonDown(long long joy, long long button) {
    SDL_GameController *controller = controllerAt(joy);
    return controller != NULL && button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX &&
           SDL_GameControllerGetButton(controller, (SDL_GameControllerButton)button) != 0;
}

bool MorvaneRuntime_JoyButtonHit(long long joy, long long button) {
    if (controllerAt(joy) == NULL || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX ||
        !input.joyHit[joy][button])
        return false;
    input.joyHit[joy][button] = false;
    return true;
}

/* Sticks from -1 to 1, triggers from 0 to 1. */
double MorvaneRuntime_JoyAxis(long long joy, long long axis) {
    SDL_GameController *controller = controllerAt(joy);
    if (controller == NULL || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX)
        return 0.0;
    double value = SDL_GameControllerGetAxis(controller, (SDL_GameControllerAxis)axis) / 32767.0;
    return value < -1.0 ? -1.0 : value;
}
