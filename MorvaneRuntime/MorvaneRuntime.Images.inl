/* Images and sprite strips: loading, pixels, drawing and how they are drawn. Part of
   MorvaneRuntime.Linux.c. */

typedef struct Sprite {
    Picture picture;
    int frameWidth;
    int frameHeight;
    int columns;
    long long frameCount;
} Sprite;

/* Pixels are 0xAARRGGBB, the texture's own format, so they pass through unchanged. */
static Picture createPicture(const char *name, long long width, long long height,
                             const Uint32 *pixels) {
    Picture picture = {createTargetTexture(name, width, height),
                       (int)width,
                       (int)height,
                       0,
                       0,
                       {255, 255, 255, 255},
                       -1,
                       -1};
    if (pixels != NULL)
        SDL_UpdateTexture(picture.texture, NULL, pixels, (int)width * 4);
    else
        clearTexture(picture.texture, (SDL_Color){0, 0, 0, 0});
    return picture;
}

/* False, with one line on standard error, when the file is missing or no image. */
static bool loadPicture(const char *name, const char *path, Picture *picture) {
    requireWindow(name);
    path = textOrEmpty(path);
    int width;
    int height;
    int channels;
    stbi_uc *rgba = stbi_load(path, &width, &height, &channels, 4);
    if (rgba == NULL) {
        reportLoadFailure("image", path, stbi_failure_reason());
        return false;
    }
    if (width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE) {
        stbi_image_free(rgba);
        reportLoadFailure("image", path, "larger than a texture can be");
        return false;
    }
    Uint32 *pixels = allocateUncollected((size_t)width * (size_t)height * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4,
                      SDL_PIXELFORMAT_ARGB8888, pixels, width * 4);
    stbi_image_free(rgba);
    *picture = createPicture(name, width, height, pixels);
    free(pixels);
    return true;
}

long long MorvaneRuntime_LoadImage(const char *imageName) {
    Picture picture;
    if (!loadPicture("LoadImage", imageName, &picture))
        return 0;
    Picture *image = allocateUncollected(sizeof *image);
    *image = picture;
    return addResource(RESOURCE_IMAGE, image);
}

long long MorvaneRuntime_CreateImage(long long width, long long height) {
    requireWindow("CreateImage");
    Picture *image = allocateUncollected(sizeof *image);
    *image = createPicture("CreateImage", width, height, NULL);
    return addResource(RESOURCE_IMAGE, image);
}

void MorvaneRuntime_FreeImage(long long imageReference) {
    Picture *image = takeResource(imageReference, RESOURCE_IMAGE);
    SDL_DestroyTexture(image->texture);
    free(image);
}

void MorvaneRuntime_LoadImagePixels(long long imageReference, void **pixelsArrayPointer,
                                    long long *pixelCountPointer, const char *arrayName,
                                    const char *fileName, int lineNumber, int columnNumber) {
    (void)arrayName;
    Picture *image =
        requireResourceAt(imageReference, RESOURCE_IMAGE, fileName, lineNumber, columnNumber);
    size_t count = (size_t)image->width * (size_t)image->height;
    Uint32 *pixels = allocateUncollected(count * 4);
    SDL_SetRenderTarget(graphics.renderer, image->texture);
    SDL_RenderSetClipRect(graphics.renderer, NULL);
    int read = SDL_RenderReadPixels(graphics.renderer, NULL, SDL_PIXELFORMAT_ARGB8888, pixels,
                                    image->width * 4);
    selectTarget(graphics.target);
    if (read != 0) {
        free(pixels);
        reportRuntimeError(fileName, lineNumber, columnNumber, "LoadImagePixels failed: %s",
                           SDL_GetError());
    }
    long long *values = allocateZeroed(count * sizeof *values);
    for (size_t i = 0; i < count; ++i)
        values[i] = pixels[i];
    free(pixels);
    *pixelsArrayPointer = values;
    *pixelCountPointer = (long long)count;
}

void MorvaneRuntime_UpdateImagePixels(long long imageReference, const long long *pixels,
                                      long long pixelCount, const char *arrayName,
                                      const char *fileName, int lineNumber, int columnNumber) {
    Picture *image =
        requireResourceAt(imageReference, RESOURCE_IMAGE, fileName, lineNumber, columnNumber);
    long long needed = (long long)image->width * image->height;
    if (pixelCount != needed)
        reportRuntimeError(fileName, lineNumber, columnNumber,
                           "array '%s' holds %lld pixels, but the %dx%d image has %lld",
                           textOrEmpty(arrayName), pixelCount, image->width, image->height, needed);
    Uint32 *converted = allocateUncollected((size_t)needed * 4);
    for (long long i = 0; i < needed; ++i)
        converted[i] = (Uint32)pixels[i];
    SDL_UpdateTexture(image->texture, NULL, converted, image->width * 4);
    free(converted);
}

void MorvaneRuntime_DrawImage(long long imageReference, long long x, long long y) {
    MorvaneRuntime_DrawImageEx(imageReference, x, y, 0.0, 1.0);
}

/* Turned around the hotspot, which lands on (x, y). */
void MorvaneRuntime_DrawImageEx(long long imageReference, long long x, long long y, double rotation,
                                double scale) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    drawPicture(image, NULL, (double)x, (double)y, image->width * scale, image->height * scale,
                image->hotspotX * scale, image->hotspotY * scale, rotation);
}

void MorvaneRuntime_DrawImageSub(long long imageReference, long long x, long long y, long long srcX,
                                 long long srcY, long long srcWidth, long long srcHeight) {
    drawPictureSub(requireResource(imageReference, RESOURCE_IMAGE), x, y, srcX, srcY, srcWidth,
                   srcHeight);
}

/* Fills a box with copies of the source at its own size, the last ones cut. */
static void drawTiled(const Picture *image, SDL_Rect source, double x, double y, double width,
                      double height) {
    for (double top = 0.0; top < height; top += source.h) {
        for (double left = 0.0; left < width; left += source.w) {
            SDL_Rect piece = source;
            piece.w = (int)fmin(source.w, width - left);
            piece.h = (int)fmin(source.h, height - top);
            if (piece.w > 0 && piece.h > 0)
                drawPicture(image, &piece, x + left, y + top, piece.w, piece.h, 0.0, 0.0, 0.0);
        }
    }
}

static long long clampMargin(long long margin, long long limit) {
    return margin < 0 ? 0 : margin > limit ? limit : margin;
}

/* Corners keep their size; edges and centre stretch, or repeat when `repeat` is set. */
void MorvaneRuntime_DrawNineSlice(long long imageReference, long long x, long long y,
                                  long long width, long long height, long long marginRight,
                                  long long marginBottom, long long marginLeft, long long marginTop,
                                  bool repeat) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    if (width <= 0 || height <= 0)
        return;
    long long left = clampMargin(marginLeft, image->width);
    long long right = clampMargin(marginRight, image->width - left);
    long long top = clampMargin(marginTop, image->height);
    long long bottom = clampMargin(marginBottom, image->height - top);
    long long sourceX[4] = {0, left, image->width - right, image->width};
    long long sourceY[4] = {0, top, image->height - bottom, image->height};
    long long boxX[4] = {0, left, width - right, width};
    long long boxY[4] = {0, top, height - bottom, height};
    if (boxX[2] < boxX[1])
        boxX[1] = boxX[2] = width * left / (left + right);
    if (boxY[2] < boxY[1])
        boxY[1] = boxY[2] = height * top / (top + bottom);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SDL_Rect source = {(int)sourceX[column], (int)sourceY[row],
                               (int)(sourceX[column + 1] - sourceX[column]),
                               (int)(sourceY[row + 1] - sourceY[row])};
            double cellX = (double)(x + boxX[column]);
            double cellY = (double)(y + boxY[row]);
            double cellWidth = (double)(boxX[column + 1] - boxX[column]);
            double cellHeight = (double)(boxY[row + 1] - boxY[row]);
            if (source.w <= 0 || source.h <= 0 || cellWidth <= 0.0 || cellHeight <= 0.0)
                continue;
            bool corner = row != 1 && column != 1;
            if (repeat && !corner)
                drawTiled(image, source, cellX, cellY, cellWidth, cellHeight);
            else
                drawPicture(image, &source, cellX, cellY, cellWidth, cellHeight, 0.0, 0.0, 0.0);
        }
    }
}

static SDL_Color colorModulation(long long red, long long green, long long blue, long long alpha) {
    return (SDL_Color){colorChannel((double)red), colorChannel((double)green),
                       colorChannel((double)blue), colorChannel((double)alpha)};
}

void MorvaneRuntime_SetImageColorMod(long long imageReference, long long red, long long green,
                                     long long blue, long long alpha) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    image->colorMod = colorModulation(red, green, blue, alpha);
}

void MorvaneRuntime_SetImageHotspot(long long imageReference, long long x, long long y) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    image->hotspotX = (int)x;
    image->hotspotY = (int)y;
}

void MorvaneRuntime_SetImageBlendMode(long long imageReference, long long mode) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    image->blendMode = checkedBlendMode(mode);
}

void MorvaneRuntime_SetImageScaleMode(long long imageReference, long long mode) {
    Picture *image = requireResource(imageReference, RESOURCE_IMAGE);
    image->scaleMode = checkedScaleMode(mode);
}

long long MorvaneRuntime_GetImageHotspotX(long long imageReference) {
    return ((Picture *)requireResource(imageReference, RESOURCE_IMAGE))->hotspotX;
}

long long MorvaneRuntime_GetImageHotspotY(long long imageReference) {
    return ((Picture *)requireResource(imageReference, RESOURCE_IMAGE))->hotspotY;
}

long long MorvaneRuntime_ImageWidth(long long imageReference) {
    return ((Picture *)requireResource(imageReference, RESOURCE_IMAGE))->width;
}

long long MorvaneRuntime_ImageHeight(long long imageReference) {
    return ((Picture *)requireResource(imageReference, RESOURCE_IMAGE))->height;
}

/* ---- Sprites: frames of equal size, numbered from 0 left to right, then top to bottom ---- */

long long MorvaneRuntime_LoadSprite(const char *imageName, long long frameWidth,
                                    long long frameHeight) {
    Picture picture;
    if (!loadPicture("LoadSprite", imageName, &picture))
        return 0;
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth > picture.width ||
        frameHeight > picture.height) {
        SDL_DestroyTexture(picture.texture);
        reportRuntimeErrorHere("frames of %lldx%lld do not fit the %dx%d image '%s'", frameWidth,
                               frameHeight, picture.width, picture.height, imageName);
    }
    Sprite *sprite = allocateUncollected(sizeof *sprite);
    sprite->picture = picture;
    sprite->frameWidth = (int)frameWidth;
    sprite->frameHeight = (int)frameHeight;
    sprite->columns = picture.width / (int)frameWidth;
    sprite->frameCount = (long long)sprite->columns * (picture.height / (int)frameHeight);
    return addResource(RESOURCE_SPRITE, sprite);
}

void MorvaneRuntime_FreeSprite(long long spriteReference) {
    Sprite *sprite = takeResource(spriteReference, RESOURCE_SPRITE);
    SDL_DestroyTexture(sprite->picture.texture);
    free(sprite);
}

void MorvaneRuntime_DrawSprite(long long spriteReference, long long frameIndex, long long x,
                               long long y) {
    MorvaneRuntime_DrawSpriteEx(spriteReference, frameIndex, x, y, 0.0, 1.0);
}

void MorvaneRuntime_DrawSpriteEx(long long spriteReference, long long frameIndex, long long x,
                                 long long y, double rotation, double scale) {
    Sprite *sprite = requireResource(spriteReference, RESOURCE_SPRITE);
    if (frameIndex < 0 || frameIndex >= sprite->frameCount)
        reportRuntimeErrorHere("frame %lld is out of range for sprite %lld with %lld frames",
                               frameIndex, spriteReference, sprite->frameCount);
    SDL_Rect frame = {(int)(frameIndex % sprite->columns) * sprite->frameWidth,
                      (int)(frameIndex / sprite->columns) * sprite->frameHeight, sprite->frameWidth,
                      sprite->frameHeight};
    const Picture *picture = &sprite->picture;
    drawPicture(picture, &frame, (double)x, (double)y, frame.w * scale, frame.h * scale,
                picture->hotspotX * scale, picture->hotspotY * scale, rotation);
}

void MorvaneRuntime_SetSpriteColorMod(long long spriteReference, long long red, long long green,
                                      long long blue, long long alpha) {
    Sprite *sprite = requireResource(spriteReference, RESOURCE_SPRITE);
    sprite->picture.colorMod = colorModulation(red, green, blue, alpha);
}

void MorvaneRuntime_SetSpriteBlendMode(long long spriteReference, long long mode) {
    Sprite *sprite = requireResource(spriteReference, RESOURCE_SPRITE);
    sprite->picture.blendMode = checkedBlendMode(mode);
}

void MorvaneRuntime_SetSpriteScaleMode(long long spriteReference, long long mode) {
    Sprite *sprite = requireResource(spriteReference, RESOURCE_SPRITE);
    sprite->picture.scaleMode = checkedScaleMode(mode);
}

void MorvaneRuntime_SetSpriteHotspot(long long spriteReference, long long x, long long y) {
    Sprite *sprite = requireResource(spriteReference, RESOURCE_SPRITE);
    sprite->picture.hotspotX = (int)x;
    sprite->picture.hotspotY = (int)y;
}

long long MorvaneRuntime_GetSpriteHotspotX(long long spriteReference) {
    return ((Sprite *)requireResource(spriteReference, RESOURCE_SPRITE))->picture.hotspotX;
}

long long MorvaneRuntime_GetSpriteHotspotY(long long spriteReference) {
    return ((Sprite *)requireResource(spriteReference, RESOURCE_SPRITE))->picture.hotspotY;
}
