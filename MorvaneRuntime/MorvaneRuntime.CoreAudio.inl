/* Sound effects, music and video; not part of this build yet. Part of MorvaneRuntime.Linux.c. */

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

long long MorvaneRuntime_LoadSfx(const char *soundPath) {
    reportUnavailable("LoadSfx");
}

void MorvaneRuntime_FreeSfx(long long sfxReference) {
    reportUnavailable("FreeSfx");
}

void MorvaneRuntime_PlaySfx(long long sfxReference) {
    reportUnavailable("PlaySfx");
}

void MorvaneRuntime_LoopSfx(long long sfxReference, bool loop) {
    reportUnavailable("LoopSfx");
}

void MorvaneRuntime_PauseSfx(long long sfxReference) {
    reportUnavailable("PauseSfx");
}

void MorvaneRuntime_ResumeSfx(long long sfxReference) {
    reportUnavailable("ResumeSfx");
}

void MorvaneRuntime_StopSfx(long long sfxReference) {
    reportUnavailable("StopSfx");
}

void MorvaneRuntime_SetSfxPan(long long sfxReference, float pan) {
    reportUnavailable("SetSfxPan");
}

void MorvaneRuntime_SetSfxSpeed(long long sfxReference, double speed) {
    reportUnavailable("SetSfxSpeed");
}

void MorvaneRuntime_SetSfxVolume(long long sfxReference, float volume) {
    reportUnavailable("SetSfxVolume");
}

void MorvaneRuntime_PlayBGM(const char *songPath, bool loop) {
    reportUnavailable("PlayBGM");
}

void MorvaneRuntime_StopBGM(void) {
    reportUnavailable("StopBGM");
}

void MorvaneRuntime_SetBgmVolume(float volume) {
    reportUnavailable("SetBgmVolume");
}

void MorvaneRuntime_PlayVideo(const char *videoPath, bool skippable) {
    reportUnavailable("PlayVideo");
}

#pragma GCC diagnostic pop
