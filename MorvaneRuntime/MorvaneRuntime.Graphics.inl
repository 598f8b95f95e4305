/* The window, the screen, render targets, primitive drawing, render state and frame pacing.
   Part of MorvaneRuntime.Linux.c. */

static void initializeInput(void);
static void pumpEvents(void);

static const double radiansPerDegree = 3.14159265358979323846 / 180.0;

enum { DRAW_STATE_DEPTH = 64, MAX_TEXTURE_SIZE = 16384, MAX_CIRCLE_SEGMENTS = 1024 };

/* What push and pop of the draw state save and restore. */
typedef struct DrawState {
    SDL_Color drawColor;
    double offsetX;
    double offsetY;
    double rotation; /* degrees, clockwise, around the draw offset */
    int blendMode;   /* MorvaneBlendMode of primitives and of pictures that set none */
    int scaleMode;   /* MorvaneScaleMode of pictures that set none */
    bool clipped;
    SDL_Rect clip;
} DrawState;

#define DEFAULT_DRAW_STATE                                                                         \
    { .drawColor = {255, 255, 255, 255}, .blendMode = BLEND_ALPHA, .scaleMode = SCALE_LINEAR }

static const DrawState defaultDrawState = DEFAULT_DRAW_STATE;

/* A texture with the way it is drawn: images, sprite strips, buffers and rendered text. */
typedef struct Picture {
    SDL_Texture *texture;
    int width;
    int height;
    int hotspotX;
    int hotspotY;
    SDL_Color colorMod;
    int blendMode; /* -1: the default blend mode */
    int scaleMode; /* -1: the default scale mode */
} Picture;

static struct {
    SDL_Window *window;
    SDL_Renderer *renderer;
    /* The program draws into this screen-sized texture; Flip scales it into the window, so
       drawing never depends on the window's size and the screen survives presenting. */
    SDL_Texture *screen;
    SDL_Texture *target;
    int width;
    int height;
    int scale;
    bool vsync;
    char *title;
    SDL_Color clsColor;
    DrawState state;
    DrawState savedStates[DRAW_STATE_DEPTH];
    int savedCount;
    long long maxFps;
    Uint64 previousFlip;
    Uint64 nextFrameDue;
    double frameDelta;
    long long frameNumber;
    const char *capturePath;
    long long captureFrame;
} graphics = {.scale = 1, .clsColor = {0, 0, 0, 255}, .state = DEFAULT_DRAW_STATE};

static void requireWindow(const char *name) {
    if (graphics.renderer == NULL)
        reportRuntimeErrorHere("%s needs the graphics window; call Graphics first", name);
}

static void applyClip(void) {
    SDL_RenderSetClipRect(graphics.renderer, graphics.state.clipped ? &graphics.state.clip : NULL);
}

static void selectTarget(SDL_Texture *texture) {
    graphics.target = texture;
    if (graphics.renderer == NULL)
        return;
    SDL_SetRenderTarget(graphics.renderer, texture);
    applyClip();
}

/* Target textures start with undefined pixels. */
static SDL_Texture *createTargetTexture(const char *name, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        reportRuntimeErrorHere("%s needs a width and height from 1 to %d, not %lldx%lld", name,
                               MAX_TEXTURE_SIZE, width, height);
    SDL_Texture *texture = SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, (int)width, (int)height);
    if (texture == NULL)
        reportRuntimeErrorHere("%s failed: %s", name, SDL_GetError());
    return texture;
}

static void clearTexture(SDL_Texture *texture, SDL_Color color) {
    SDL_SetRenderTarget(graphics.renderer, texture);
    SDL_RenderSetClipRect(graphics.renderer, NULL);
    SDL_SetRenderDrawColor(graphics.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(graphics.renderer);
    selectTarget(graphics.target);
}

static SDL_BlendMode sdlBlendMode(int mode) {
    return mode == BLEND_ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

static int checkedBlendMode(long long mode) {
    if (mode != BLEND_ALPHA && mode != BLEND_ADDITIVE)
        reportRuntimeErrorHere("invalid blend mode %lld", mode);
    return (int)mode;
}

static int checkedScaleMode(long long mode) {
    if (mode != SCALE_LINEAR && mode != SCALE_NEAREST)
        reportRuntimeErrorHere("invalid scale mode %lld", mode);
    return (int)mode;
}

/* Where the screen lands in an area of the window: as large as fits, keeping its proportions. */
static SDL_Rect screenPlacement(int areaWidth, int areaHeight) {
    SDL_Rect placement = {0, 0, areaWidth, areaHeight};
    if ((long long)areaWidth * graphics.height > (long long)areaHeight * graphics.width) {
        placement.w = (int)((long long)areaHeight * graphics.width / graphics.height);
        placement.x = (areaWidth - placement.w) / 2;
    } else {
        placement.h = (int)((long long)areaWidth * graphics.height / graphics.width);
        placement.y = (areaHeight - placement.h) / 2;
    }
    return placement;
}

/* For tests: MORVANE_CAPTURE_FRAME names a PNG file that gets the screen of one frame, the one
   that MORVANE_CAPTURE_AT gives (Flips count from 1, the first by default). */
static void readCaptureSettings(void) {
    const char *path = getenv("MORVANE_CAPTURE_FRAME");
    graphics.capturePath = path != NULL && path[0] != '\0' ? path : NULL;
    const char *frame = getenv("MORVANE_CAPTURE_AT");
    graphics.captureFrame = frame != NULL ? MorvaneRuntime_ToInt(frame) : 1;
    if (graphics.captureFrame < 1)
        graphics.captureFrame = 1;
}

static void shutDownGraphics(void);

static void pumpWindowEventsQueued(void) {
    SDL_PumpEvents();
}

static void openWindow(int width, int height, bool fullscreen) {
    initializeOnce();
    MorvaneRuntime_StartedParts.shutDownGraphics = shutDownGraphics;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        reportRuntimeErrorHere("cannot open the graphics window: %s", SDL_GetError());
    MorvaneRuntime_StartedParts.pumpWindowEvents = pumpWindowEventsQueued;
    graphics.window =
        SDL_CreateWindow(graphics.title != NULL ? graphics.title : "Morvane",
                         SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * graphics.scale,
                         height * graphics.scale, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (graphics.window == NULL)
        reportRuntimeErrorHere("cannot open the graphics window: %s", SDL_GetError());
    graphics.renderer = SDL_CreateRenderer(graphics.window, -1,
                                           SDL_RENDERER_TARGETTEXTURE |
                                               (graphics.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (graphics.renderer == NULL)
        reportRuntimeErrorHere("cannot open the graphics window: %s", SDL_GetError());
    readCaptureSettings();
    initializeInput();
}

/* SDL passes through the window's own target when the window changes size: with the software
   renderer, drawing still queued for the target lands in the window instead, and the target
   loses its clip region. */
static void resizeWindow(int width, int height, bool fullscreen) {
    SDL_RenderFlush(graphics.renderer);
    SDL_SetWindowFullscreen(graphics.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowSize(graphics.window, width * graphics.scale, height * graphics.scale);
    selectTarget(graphics.target);
}

void MorvaneRuntime_Graphics(long long width, long long height, bool fullscreen) {
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        reportRuntimeErrorHere("Graphics needs a width and height from 1 to %d, not %lldx%lld",
                               MAX_TEXTURE_SIZE, width, height);
    if (graphics.window == NULL) {
        openWindow((int)width, (int)height, fullscreen);
    } else {
        resizeWindow((int)width, (int)height, fullscreen);
        SDL_DestroyTexture(graphics.screen);
    }
    graphics.width = (int)width;
    graphics.height = (int)height;
    graphics.screen = createTargetTexture("Graphics", width, height);
    SDL_SetTextureBlendMode(graphics.screen, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(graphics.screen, SDL_ScaleModeNearest);
    graphics.target = graphics.screen;
    clearTexture(graphics.screen, graphics.clsColor);
    graphics.previousFlip = SDL_GetPerformanceCounter();
    graphics.nextFrameDue = 0;
}

void MorvaneRuntime_ScaleWindow(long long scale) {
    if (scale < 1 || scale > 64)
        reportRuntimeErrorHere("ScaleWindow needs a scale from 1 to 64, not %lld", scale);
    graphics.scale = (int)scale;
    if (graphics.window != NULL &&
        (SDL_GetWindowFlags(graphics.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        resizeWindow(graphics.width, graphics.height, false);
}

void MorvaneRuntime_SetAppTitle(const char *title) {
    free(graphics.title);
    graphics.title = strdup(textOrEmpty(title));
    if (graphics.title == NULL)
        reportRuntimeErrorHere("out of memory");
    if (graphics.window != NULL)
        SDL_SetWindowTitle(graphics.window, graphics.title);
}

void MorvaneRuntime_SetVSync(bool enabled) {
    graphics.vsync = enabled;
    if (graphics.renderer != NULL)
        SDL_RenderSetVSync(graphics.renderer, enabled ? 1 : 0);
}

long long MorvaneRuntime_ScreenWidth(void) {
    return graphics.width;
}

long long MorvaneRuntime_ScreenHeight(void) {
    return graphics.height;
}

static void shutDownGraphics(void) {
    if (graphics.renderer != NULL)
        SDL_DestroyRenderer(graphics.renderer);
    if (graphics.window != NULL)
        SDL_DestroyWindow(graphics.window);
    graphics.renderer = NULL;
    graphics.window = NULL;
    SDL_Quit();
}

/* ---- Frames ---- */

static void captureScreen(void) {
    size_t rowBytes = (size_t)graphics.width * 3;
    unsigned char *pixels = allocateUncollected(rowBytes * (size_t)graphics.height);
    SDL_SetRenderTarget(graphics.renderer, graphics.screen);
    SDL_RenderSetClipRect(graphics.renderer, NULL);
    bool written = SDL_RenderReadPixels(graphics.renderer, NULL, SDL_PIXELFORMAT_RGB24, pixels,
                                        (int)rowBytes) == 0 &&
                   stbi_write_png(graphics.capturePath, graphics.width, graphics.height, 3, pixels,
                                  (int)rowBytes) != 0;
    free(pixels);
    if (!written)
        reportRuntimeErrorHere("cannot write the captured frame to '%s'", graphics.capturePath);
}

static void sleepUntil(Uint64 due) {
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= due)
        return;
    Uint64 nanoseconds = (due - now) * 1000000000u / frequency;
    struct timespec pause = {(time_t)(nanoseconds / 1000000000u),
                             (long)(nanoseconds % 1000000000u)};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

/* Frames are due at a fixed rate from the first one on, so short sleeps do not add up to drift;
   a program that falls behind by more than a frame starts a new schedule. */
static void paceFrame(void) {
    Uint64 frequency = SDL_GetPerformanceFrequency();
    if (graphics.maxFps > 0) {
        Uint64 period = frequency / (Uint64)graphics.maxFps;
        Uint64 now = SDL_GetPerformanceCounter();
        if (graphics.nextFrameDue == 0 || now > graphics.nextFrameDue + period)
            graphics.nextFrameDue = now + period;
        else {
            sleepUntil(graphics.nextFrameDue);
            graphics.nextFrameDue += period;
        }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    graphics.frameDelta = (double)(now - graphics.previousFlip) / (double)frequency;
    graphics.previousFlip = now;
}

void MorvaneRuntime_Flip(void) {
    requireWindow("Flip");
    ++graphics.frameNumber;
    if (graphics.capturePath != NULL && graphics.frameNumber == graphics.captureFrame)
        captureScreen();
    SDL_SetRenderTarget(graphics.renderer, NULL);
    SDL_RenderSetClipRect(graphics.renderer, NULL);
    SDL_SetRenderDrawColor(graphics.renderer, 0, 0, 0, 255);
    SDL_RenderClear(graphics.renderer);
    int outputWidth = graphics.width;
    int outputHeight = graphics.height;
    SDL_GetRendererOutputSize(graphics.renderer, &outputWidth, &outputHeight);
    SDL_Rect placement = screenPlacement(outputWidth, outputHeight);
    SDL_RenderCopy(graphics.renderer, graphics.screen, NULL, &placement);
    SDL_RenderPresent(graphics.renderer);
    selectTarget(graphics.target);
    pumpEvents();
    paceFrame();
}

void MorvaneRuntime_MaxFps(long long fps) {
    graphics.maxFps = fps > 0 ? fps : 0;
    graphics.nextFrameDue = 0;
}

double MorvaneRuntime_FrameDelta(void) {
    return graphics.frameDelta;
}

/* ---- Render targets ---- */

long long MorvaneRuntime_CreateBuffer(long long width, long long height) {
    requireWindow("CreateBuffer");
    Picture *buffer = allocateUncollected(sizeof *buffer);
    *buffer = (Picture){createTargetTexture("CreateBuffer", width, height),
                        (int)width,
                        (int)height,
                        0,
                        0,
                        {255, 255, 255, 255},
                        -1,
                        -1};
    clearTexture(buffer->texture, (SDL_Color){0, 0, 0, 0});
    return addResource(RESOURCE_BUFFER, buffer);
}

void MorvaneRuntime_SetBufferTarget(long long bufferReference) {
    Picture *buffer = requireResource(bufferReference, RESOURCE_BUFFER);
    selectTarget(buffer->texture);
}

void MorvaneRuntime_ClearBufferTarget(void) {
    requireWindow("ClearBufferTarget");
    selectTarget(graphics.screen);
}

void MorvaneRuntime_FreeBuffer(long long bufferReference) {
    Picture *buffer = takeResource(bufferReference, RESOURCE_BUFFER);
    if (graphics.target == buffer->texture)
        selectTarget(graphics.screen);
    SDL_DestroyTexture(buffer->texture);
    free(buffer);
}

void MorvaneRuntime_SetClipRegion(long long x, long long y, long long width, long long height) {
    graphics.state.clipped = true;
    graphics.state.clip =
        (SDL_Rect){(int)x, (int)y, width > 0 ? (int)width : 0, height > 0 ? (int)height : 0};
    if (graphics.renderer != NULL)
        applyClip();
}

void MorvaneRuntime_ClearClipRegion(void) {
    graphics.state.clipped = false;
    if (graphics.renderer != NULL)
        applyClip();
}

/* ---- Render state ---- */

void MorvaneRuntime_SetDrawColor(double red, double green, double blue, double alpha) {
    graphics.state.drawColor = (SDL_Color){colorChannel(red), colorChannel(green),
                                           colorChannel(blue), colorChannel(alpha)};
}

void MorvaneRuntime_SetClsColor(double red, double green, double blue) {
    graphics.clsColor =
        (SDL_Color){colorChannel(red), colorChannel(green), colorChannel(blue), 255};
}

void MorvaneRuntime_SetDrawOffset(long long x, long long y) {
    graphics.state.offsetX = (double)x;
    graphics.state.offsetY = (double)y;
}

void MorvaneRuntime_SetDrawRotation(double rotation) {
    graphics.state.rotation = isfinite(rotation) ? rotation : 0.0;
}

void MorvaneRuntime_SetDefaultBlendMode(long long mode) {
    graphics.state.blendMode = checkedBlendMode(mode);
}

void MorvaneRuntime_SetDefaultScaleMode(long long mode) {
    graphics.state.scaleMode = checkedScaleMode(mode);
}

void MorvaneRuntime_PushDrawState(void) {
    if (graphics.savedCount == DRAW_STATE_DEPTH)
        reportRuntimeErrorHere("PushDrawState cannot save more than %d draw states",
                               DRAW_STATE_DEPTH);
    graphics.savedStates[graphics.savedCount++] = graphics.state;
}

void MorvaneRuntime_PopDrawState(void) {
    if (graphics.savedCount == 0)
        reportRuntimeErrorHere("PopDrawState without a saved draw state");
    graphics.state = graphics.savedStates[--graphics.savedCount];
    if (graphics.renderer != NULL)
        applyClip();
}

void MorvaneRuntime_ResetDrawState(void) {
    graphics.state = defaultDrawState;
    if (graphics.renderer != NULL)
        applyClip();
}

/* ---- Drawing ---- */

/* A point of the program's drawing space in target pixels: rotated around the draw offset. */
static SDL_FPoint placePoint(double x, double y) {
    const DrawState *state = &graphics.state;
    if (state->rotation == 0.0)
        return (SDL_FPoint){(float)(state->offsetX + x), (float)(state->offsetY + y)};
    double angle = state->rotation * radiansPerDegree;
    double c = cos(angle);
    double s = sin(angle);
    return (SDL_FPoint){(float)(state->offsetX + x * c - y * s),
                        (float)(state->offsetY + x * s + y * c)};
}

static void preparePrimitive(const char *name) {
    requireWindow(name);
    SDL_Color color = graphics.state.drawColor;
    SDL_SetRenderDrawColor(graphics.renderer, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(graphics.renderer, sdlBlendMode(graphics.state.blendMode));
}

void MorvaneRuntime_Cls(void) {
    requireWindow("Cls");
    SDL_Color color = graphics.clsColor;
    SDL_SetRenderDrawColor(graphics.renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(graphics.renderer);
}

void MorvaneRuntime_DrawLine(long long x1, long long y1, long long x2, long long y2) {
    preparePrimitive("DrawLine");
    SDL_FPoint from = placePoint((double)x1, (double)y1);
    SDL_FPoint to = placePoint((double)x2, (double)y2);
    SDL_RenderDrawLineF(graphics.renderer, from.x, from.y, to.x, to.y);
}

static void rectangleCorners(long long x, long long y, long long width, long long height,
                             SDL_FPoint corners[4]) {
    corners[0] = placePoint((double)x, (double)y);
    corners[1] = placePoint((double)(x + width), (double)y);
    corners[2] = placePoint((double)(x + width), (double)(y + height));
    corners[3] = placePoint((double)x, (double)(y + height));
}

void MorvaneRuntime_DrawRect(long long x, long long y, long long width, long long height) {
    preparePrimitive("DrawRect");
    if (width <= 0 || height <= 0)
        return;
    if (graphics.state.rotation == 0.0) {
        SDL_FPoint origin = placePoint((double)x, (double)y);
        SDL_FRect rectangle = {origin.x, origin.y, (float)width, (float)height};
        SDL_RenderDrawRectF(graphics.renderer, &rectangle);
        return;
    }
    SDL_FPoint outline[5];
    rectangleCorners(x, y, width, height, outline);
    outline[4] = outline[0];
    SDL_RenderDrawLinesF(graphics.renderer, outline, 5);
}

void MorvaneRuntime_DrawFilledRect(long long x, long long y, long long width, long long height) {
    preparePrimitive("DrawFilledRect");
    if (width <= 0 || height <= 0)
        return;
    if (graphics.state.rotation == 0.0) {
        SDL_FPoint origin = placePoint((double)x, (double)y);
        SDL_FRect rectangle = {origin.x, origin.y, (float)width, (float)height};
        SDL_RenderFillRectF(graphics.renderer, &rectangle);
        return;
    }
    SDL_FPoint corners[4];
    rectangleCorners(x, y, width, height, corners);
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = (SDL_Vertex){corners[i], graphics.state.drawColor, {0.0f, 0.0f}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(graphics.renderer, NULL, vertices, 4, indices, 6);
}

/* An outline of `segments` straight pieces; fewer than three picks a count from the radius. */
void MorvaneRuntime_DrawCircle(long long x, long long y, long long radius, long long segments) {
    preparePrimitive("DrawCircle");
    if (radius < 0)
        return;
    if (segments < 3)
        segments = radius < 8 ? 16 : radius * 2;
    if (segments > MAX_CIRCLE_SEGMENTS)
        segments = MAX_CIRCLE_SEGMENTS;
    SDL_FPoint outline[MAX_CIRCLE_SEGMENTS + 1];
    for (long long i = 0; i <= segments; ++i) {
        double angle = 2.0 * 3.14159265358979323846 * (double)i / (double)segments;
        outline[i] = placePoint((double)x + (double)radius * cos(angle),
                                (double)y + (double)radius * sin(angle));
    }
    SDL_RenderDrawLinesF(graphics.renderer, outline, (int)segments + 1);
}

/* Queued copies keep their colour and blend mode but read the texture's scale mode only when
   they are carried out, so the copies made so far must be drawn before it changes. */
static void setTextureScaleMode(SDL_Texture *texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode)
        return;
    SDL_RenderFlush(graphics.renderer);
    SDL_SetTextureScaleMode(texture, mode);
}

/* Draws `source` of a picture into a width x height box whose point (anchorX, anchorY) lands on
   (x, y) of the drawing space, turned by `rotation` degrees around that point. A size that is no
   number draws nothing; a rotation that is none counts as 0, as SetDrawRotation takes it, since
   the renderer cannot turn by it. */
static void drawPicture(const Picture *picture, const SDL_Rect *source, double x, double y,
                        double width, double height, double anchorX, double anchorY,
                        double rotation) {
    if (graphics.target == picture->texture)
        reportRuntimeErrorHere("a buffer cannot be drawn into itself");
    if (!(width > 0.0) || !(height > 0.0))
        return;
    double angle = graphics.state.rotation + rotation;
    if (!isfinite(angle))
        angle = 0.0;
    SDL_Texture *texture = picture->texture;
    SDL_SetTextureColorMod(texture, picture->colorMod.r, picture->colorMod.g, picture->colorMod.b);
    SDL_SetTextureAlphaMod(texture, picture->colorMod.a);
    SDL_SetTextureBlendMode(
        texture,
        sdlBlendMode(picture->blendMode >= 0 ? picture->blendMode : graphics.state.blendMode));
    int scaleMode = picture->scaleMode >= 0 ? picture->scaleMode : graphics.state.scaleMode;
    setTextureScaleMode(texture,
                        scaleMode == SCALE_NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_FPoint position = placePoint(x, y);
    SDL_FRect box = {position.x - (float)anchorX, position.y - (float)anchorY, (float)width,
                     (float)height};
    SDL_FPoint center = {(float)anchorX, (float)anchorY};
    SDL_RenderCopyExF(graphics.renderer, texture, source, &box, angle, &center, SDL_FLIP_NONE);
}

/* The part of a picture that a source rectangle covers; false when it covers nothing. */
static bool clipToPicture(const Picture *picture, long long x, long long y, long long width,
                          long long height, SDL_Rect *source) {
    long long left = x > 0 ? x : 0;
    long long top = y > 0 ? y : 0;
    long long right = x + width < picture->width ? x + width : picture->width;
    long long bottom = y + height < picture->height ? y + height : picture->height;
    if (right <= left || bottom <= top)
        return false;
    *source = (SDL_Rect){(int)left, (int)top, (int)(right - left), (int)(bottom - top)};
    return true;
}

/* Parts of pictures are placed by their top left corner: a hotspot belongs to the whole. */
static void drawPictureSub(const Picture *picture, long long x, long long y, long long srcX,
                           long long srcY, long long srcWidth, long long srcHeight) {
    SDL_Rect source;
    if (!clipToPicture(picture, srcX, srcY, srcWidth, srcHeight, &source))
        return;
    drawPicture(picture, &source, (double)(x + (source.x - srcX)), (double)(y + (source.y - srcY)),
                source.w, source.h, 0.0, 0.0, 0.0);
}

void MorvaneRuntime_DrawBuffer(long long bufferReference, long long x, long long y) {
    Picture *buffer = requireResource(bufferReference, RESOURCE_BUFFER);
    drawPicture(buffer, NULL, (double)x, (double)y, buffer->width, buffer->height, 0.0, 0.0, 0.0);
}

void MorvaneRuntime_DrawBufferSub(long long bufferReference, long long x, long long y,
                                  long long srcX, long long srcY, long long srcWidth,
                                  long long srcHeight) {
    Picture *buffer = requireResource(bufferReference, RESOURCE_BUFFER);
    drawPictureSub(buffer, x, y, srcX, srcY, srcWidth, srcHeight);
}
