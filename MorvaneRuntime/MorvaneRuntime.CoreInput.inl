/* Input: mouse, keyboard, joysticks and text input; not part of this build yet. Part of
   MorvaneRuntime.Linux.c. */

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

bool MorvaneRuntime_MouseButton(long long buttonIndex) {
    reportUnavailable("MouseButton");
}

bool MorvaneRuntime_MouseHit(long long buttonIndex) {
    reportUnavailable("MouseHit");
}

void MorvaneRuntime_StartTextInput(void) {
    reportUnavailable("StartTextInput");
}

void MorvaneRuntime_StopTextInput(void) {
    reportUnavailable("StopTextInput");
}

void MorvaneRuntime_ClearTextInput(void) {
    reportUnavailable("ClearTextInput");
}

void MorvaneRuntime_SetTextInput(const char *value) {
    reportUnavailable("SetTextInput");
}

const char *MorvaneRuntime_GetTextInput(void) {
    reportUnavailable("GetTextInput$");
}

void MorvaneRuntime_HidePointer(void) {
    reportUnavailable("HidePointer");
}

void MorvaneRuntime_ShowPointer(void) {
    reportUnavailable("ShowPointer");
}

long long MorvaneRuntime_MouseX(void) {
    reportUnavailable("MouseX");
}

long long MorvaneRuntime_MouseY(void) {
    reportUnavailable("MouseY");
}

bool MorvaneRuntime_KeyDown(int keyCode) {
    reportUnavailable("KeyDown");
}

bool MorvaneRuntime_KeyHit(int keyCode) {
    reportUnavailable("KeyHit");
}

long long MorvaneRuntime_JoyCount(void) {
    reportUnavailable("JoyCount");
}

bool MorvaneRuntime_JoyConnected(long long joy) {
    reportUnavailable("JoyConnected");
}

const char *MorvaneRuntime_JoyName(long long joy) {
    reportUnavailable("JoyName$");
}

bool MorvaneRuntime_JoyButtonDown(long long joy, long long button) {
    reportUnavailable("JoyButtonDown");
}

bool MorvaneRuntime_JoyButtonHit(long long joy, long long button) {
    reportUnavailable("JoyButtonHit");
}

double MorvaneRuntime_JoyAxis(long long joy, long long axis) {
    reportUnavailable("JoyAxis#");
}

#pragma GCC diagnostic pop
