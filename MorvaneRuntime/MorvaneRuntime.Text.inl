/* Fonts and text. Part of MorvaneRuntime.Linux.c. */

static struct {
    bool initialized;
    SDL_Color color;
    double alignX; /* 0 puts the text's left edge on x, 0.5 its middle, 1 its right edge */
    double alignY;
} textStyle = {.color = {255, 255, 255, 255}};

static void shutDownText(void);

long long MorvaneRuntime_LoadFont(const char *fontPath, long long fontSize) {
    fontPath = textOrEmpty(fontPath);
    if (fontSize <= 0 || fontSize > 4096)
        reportRuntimeErrorHere("LoadFont needs a size from 1 to 4096, not %lld", fontSize);
    if (!textStyle.initialized) {
        initializeOnce();
        if (TTF_Init() != 0)
            reportRuntimeErrorHere("cannot start the font renderer: %s", TTF_GetError());
        textStyle.initialized = true;
        MorvaneRuntime_StartedParts.shutDownText = shutDownText;
    }
    TTF_Font *font = TTF_OpenFont(fontPath, (int)fontSize);
    if (font == NULL)
        return reportLoadFailure("font", fontPath, TTF_GetError());
    return addResource(RESOURCE_FONT, font);
}

void MorvaneRuntime_FreeFont(long long fontReference) {
    TTF_CloseFont(takeResource(fontReference, RESOURCE_FONT));
}

/* Lines break at line feeds; the block as a whole is aligned. */
void MorvaneRuntime_DrawText(long long fontReference, long long x, long long y, const char *value) {
    TTF_Font *font = requireResource(fontReference, RESOURCE_FONT);
    requireWindow("DrawText");
    value = textOrEmpty(value);
    if (value[0] == '\0')
        return;
    SDL_Surface *surface =
        TTF_RenderUTF8_Blended_Wrapped(font, value, (SDL_Color){255, 255, 255, 255}, 0);
    if (surface == NULL)
        reportRuntimeErrorHere("DrawText failed: %s", TTF_GetError());
    Picture picture = {SDL_CreateTextureFromSurface(graphics.renderer, surface),
                       surface->w,
                       surface->h,
                       0,
                       0,
                       textStyle.color,
                       -1,
                       SCALE_NEAREST};
    SDL_FreeSurface(surface);
    if (picture.texture == NULL)
        reportRuntimeErrorHere("DrawText failed: %s", SDL_GetError());
    drawPicture(&picture, NULL, (double)x, (double)y, picture.width, picture.height,
                textStyle.alignX * picture.width, textStyle.alignY * picture.height, 0.0);
    SDL_DestroyTexture(picture.texture);
}

void MorvaneRuntime_SetTextAlign(double horizontal, double vertical) {
    textStyle.alignX = isfinite(horizontal) ? horizontal : 0.0;
    textStyle.alignY = isfinite(vertical) ? vertical : 0.0;
}

void MorvaneRuntime_SetTextColor(double red, double green, double blue) {
    textStyle.color = (SDL_Color){colorChannel(red), colorChannel(green), colorChannel(blue), 255};
}

static void shutDownText(void) {
    if (textStyle.initialized)
        TTF_Quit();
    textStyle.initialized = false;
}
