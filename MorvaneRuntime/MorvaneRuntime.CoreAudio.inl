/* Sound effects and background music. Part of MorvaneRuntime.Linux.c. */

/* One sound plays on at most one channel at a time: playing it again starts it over. */
typedef struct Sound {
    Mix_Chunk *chunk;
    Mix_Chunk *retimed; /* the chunk resampled for `speed`, when that is not 1 */
    double retimedSpeed;
    int channel; /* -1 when it was never played */
    bool loop;
    float volume; /* 0 to 1 */
    float pan;    /* -1 left to 1 right */
    double speed; /* 1 is the recorded speed */
} Sound;

static struct {
    bool open;
    int frequency;
    int channels;
    Mix_Music *music;
    float musicVolume;
} audio = {.musicVolume = 1.0f};

static void shutDownAudio(void);

/* A machine without a sound device still runs the program, silently. */
static bool openAudio(void) {
    if (audio.open)
        return true;
    initializeOnce();
    MorvaneRuntime_StartedParts.shutDownAudio = shutDownAudio;
    MorvaneRuntime_StartedParts.shutDownGraphics = shutDownGraphics;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
        return false;
    Uint16 format;
    Mix_QuerySpec(&audio.frequency, &format, &audio.channels);
    Mix_AllocateChannels(32);
    Mix_VolumeMusic((int)lroundf(audio.musicVolume * MIX_MAX_VOLUME));
    audio.open = true;
    return true;
}

static void shutDownAudio(void) {
    if (!audio.open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    audio.open = false;
}

static float unitRange(float value, float low) {
    if (!(value > low))
        return low;
    return value < 1.0f ? value : 1.0f;
}

long long MorvaneRuntime_LoadSfx(const char *soundPath) {
    soundPath = textOrEmpty(soundPath);
    if (!openAudio())
        return reportLoadFailure("sound", soundPath, Mix_GetError());
    /* Opened here: the mixer would replace the reason a file cannot be opened with its own. */
    SDL_RWops *file = SDL_RWFromFile(soundPath, "rb");
    if (file == NULL)
        return reportLoadFailure("sound", soundPath, SDL_GetError());
    Mix_Chunk *chunk = Mix_LoadWAV_RW(file, 1);
    if (chunk == NULL)
        return reportLoadFailure("sound", soundPath, Mix_GetError());
    Sound *sound = allocateUncollected(sizeof *sound);
    *sound = (Sound){chunk, NULL, 1.0, -1, false, 1.0f, 0.0f, 1.0};
    return addResource(RESOURCE_SOUND, sound);
}

static bool isPlaying(const Sound *sound) {
    return sound->channel >= 0 && Mix_Playing(sound->channel) &&
           (Mix_GetChunk(sound->channel) == sound->chunk ||
            Mix_GetChunk(sound->channel) == sound->retimed);
}

static void haltSound(Sound *sound) {
    if (isPlaying(sound))
        Mix_HaltChannel(sound->channel);
    sound->channel = -1;
}

void MorvaneRuntime_FreeSfx(long long sfxReference) {
    Sound *sound = takeResource(sfxReference, RESOURCE_SOUND);
    haltSound(sound);
    Mix_FreeChunk(sound->chunk);
    if (sound->retimed != NULL) {
        free(sound->retimed->abuf);
        free(sound->retimed);
    }
    free(sound);
}

/* The mixer has no pitch control, so another speed plays a resampled copy of the samples. */
static Mix_Chunk *retimedChunk(Sound *sound) {
    if (sound->speed == 1.0)
        return sound->chunk;
    if (sound->retimed != NULL && sound->retimedSpeed == sound->speed)
        return sound->retimed;
    if (sound->retimed != NULL) {
        free(sound->retimed->abuf);
        free(sound->retimed);
        sound->retimed = NULL;
    }
    size_t channels = (size_t)audio.channels;
    const Sint16 *samples = (const Sint16 *)sound->chunk->abuf;
    size_t frames = sound->chunk->alen / (sizeof(Sint16) * channels);
    size_t retimedFrames = (size_t)((double)frames / sound->speed);
    if (frames == 0 || retimedFrames == 0)
        return sound->chunk;
    Sint16 *retimed = allocateUncollected(retimedFrames * channels * sizeof(Sint16));
    for (size_t frame = 0; frame < retimedFrames; ++frame) {
        double position = (double)frame * sound->speed;
        size_t before = (size_t)position;
        size_t after = before + 1 < frames ? before + 1 : before;
        double weight = position - (double)before;
        for (size_t channel = 0; channel < channels; ++channel)
            retimed[frame * channels + channel] =
                (Sint16)lround(samples[before * channels + channel] * (1.0 - weight) +
                               samples[after * channels + channel] * weight);
    }
    Mix_Chunk *chunk = allocateUncollected(sizeof *chunk);
    *chunk = (Mix_Chunk){0, (Uint8 *)retimed, (Uint32)(retimedFrames * channels * sizeof(Sint16)),
                         (Uint8)Mix_VolumeChunk(sound->chunk, -1)};
    sound->retimed = chunk;
    sound->retimedSpeed = sound->speed;
    return chunk;
}

static void applyVoice(const Sound *sound) {
    int volume = (int)lroundf(sound->volume * MIX_MAX_VOLUME);
    Mix_Volume(sound->channel, volume);
    Uint8 left = (Uint8)lroundf(255.0f * (sound->pan > 0.0f ? 1.0f - sound->pan : 1.0f));
    Uint8 right = (Uint8)lroundf(255.0f * (sound->pan < 0.0f ? 1.0f + sound->pan : 1.0f));
    Mix_SetPanning(sound->channel, left, right);
}

void MorvaneRuntime_PlaySfx(long long sfxReference) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    haltSound(sound);
    sound->channel = Mix_PlayChannel(-1, retimedChunk(sound), sound->loop ? -1 : 0);
    if (sound->channel >= 0)
        applyVoice(sound);
}

/* Takes effect at the next PlaySfx. */
void MorvaneRuntime_LoopSfx(long long sfxReference, bool loop) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    sound->loop = loop;
}

void MorvaneRuntime_PauseSfx(long long sfxReference) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    if (isPlaying(sound))
        Mix_Pause(sound->channel);
}

void MorvaneRuntime_ResumeSfx(long long sfxReference) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    if (isPlaying(sound))
        Mix_Resume(sound->channel);
}

void MorvaneRuntime_StopSfx(long long sfxReference) {
    haltSound(requireResource(sfxReference, RESOURCE_SOUND));
}

void MorvaneRuntime_SetSfxPan(long long sfxReference, float pan) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    sound->pan = unitRange(pan, -1.0f);
    if (isPlaying(sound))
        applyVoice(sound);
}

/* Takes effect at the next PlaySfx. */
void MorvaneRuntime_SetSfxSpeed(long long sfxReference, double speed) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    if (!(speed >= 0.05 && speed <= 20.0))
        reportRuntimeErrorHere("SetSfxSpeed needs a speed from 0.05 to 20, not %g", speed);
    sound->speed = speed;
}

void MorvaneRuntime_SetSfxVolume(long long sfxReference, float volume) {
    Sound *sound = requireResource(sfxReference, RESOURCE_SOUND);
    sound->volume = unitRange(volume, 0.0f);
    if (isPlaying(sound))
        applyVoice(sound);
}

/* A song that cannot be loaded leaves the music silent. */
void MorvaneRuntime_PlayBGM(const char *songPath, bool loop) {
    songPath = textOrEmpty(songPath);
    MorvaneRuntime_StopBGM();
    if (!openAudio()) {
        reportLoadFailure("music", songPath, Mix_GetError());
        return;
    }
    audio.music = Mix_LoadMUS(songPath);
    if (audio.music == NULL) {
        reportLoadFailure("music", songPath, Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(audio.music, loop ? -1 : 1) != 0)
        reportLoadFailure("music", songPath, Mix_GetError());
}

void MorvaneRuntime_StopBGM(void) {
    if (audio.music == NULL)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(audio.music);
    audio.music = NULL;
}

void MorvaneRuntime_SetBgmVolume(float volume) {
    audio.musicVolume = unitRange(volume, 0.0f);
    if (audio.open)
        Mix_VolumeMusic((int)lroundf(audio.musicVolume * MIX_MAX_VOLUME));
}
