/* Video playback with FFmpeg: frames fill the screen, keeping their proportions, each shown at its
   time. Part of MorvaneRuntime.Linux.c. */

typedef struct VideoPlayback {
    AVFormatContext *format;
    AVCodecContext *decoder;
    struct SwsContext *scaler;
    AVPacket *packet;
    AVFrame *frame;
    AVFrame *converted; /* BGRA, with the padding the converter writes into */
    SDL_Texture *texture;
    int stream;
    double timeBase;
    double frameSeconds; /* for frames without a time stamp */
    double firstTime;
    double lastTime;
    bool started;
    Uint64 startCounter;
    bool skippable;
    bool skipped;
} VideoPlayback;

static bool anyKeyHit(void) {
    for (int i = 0; i < KEY_CODE_COUNT; ++i)
        if (input.keyHit[i])
            return true;
    return false;
}

static const char *ffmpegErrorText(int error) {
    static char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(error, text, sizeof text);
    return text;
}

/* Failures are reported here, once, so the libraries' own log stays quiet. */
static bool openVideo(VideoPlayback *video, const char *path) {
    av_log_set_level(AV_LOG_QUIET);
    int status = avformat_open_input(&video->format, path, NULL, NULL);
    if (status < 0) {
        reportLoadFailure("video", path, ffmpegErrorText(status));
        return false;
    }
    status = avformat_find_stream_info(video->format, NULL);
    const AVCodec *codec = NULL;
    if (status >= 0)
        status = av_find_best_stream(video->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (status < 0) {
        reportLoadFailure("video", path,
                          status == AVERROR_STREAM_NOT_FOUND ? "it has no video stream"
                                                             : ffmpegErrorText(status));
        return false;
    }
    video->stream = status;
    AVStream *stream = video->format->streams[video->stream];
    video->decoder = avcodec_alloc_context3(codec);
    if (video->decoder == NULL)
        reportRuntimeErrorHere("out of memory");
    status = avcodec_parameters_to_context(video->decoder, stream->codecpar);
    if (status >= 0)
        status = avcodec_open2(video->decoder, codec, NULL);
    if (status < 0 || video->decoder->width <= 0 || video->decoder->height <= 0 ||
        video->decoder->width > MAX_TEXTURE_SIZE || video->decoder->height > MAX_TEXTURE_SIZE) {
        reportLoadFailure("video", path,
                          status < 0 ? ffmpegErrorText(status) : "its frame size is invalid");
        return false;
    }
    video->timeBase = av_q2d(stream->time_base);
    AVRational rate = av_guess_frame_rate(video->format, stream, NULL);
    video->frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25.0;
    video->packet = av_packet_alloc();
    video->frame = av_frame_alloc();
    video->converted = av_frame_alloc();
    if (video->packet == NULL || video->frame == NULL || video->converted == NULL)
        reportRuntimeErrorHere("out of memory");
    video->converted->format = AV_PIX_FMT_BGRA;
    video->converted->width = video->decoder->width;
    video->converted->height = video->decoder->height;
    if (av_frame_get_buffer(video->converted, 0) < 0)
        reportRuntimeErrorHere("out of memory");
    video->texture =
        SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          video->decoder->width, video->decoder->height);
    if (video->texture == NULL)
        reportRuntimeErrorHere("PlayVideo failed: %s", SDL_GetError());
    return true;
}

static void closeVideo(VideoPlayback *video) {
    if (video->texture != NULL)
        SDL_DestroyTexture(video->texture);
    sws_freeContext(video->scaler);
    av_frame_free(&video->converted);
    av_frame_free(&video->frame);
    av_packet_free(&video->packet);
    avcodec_free_context(&video->decoder);
    avformat_close_input(&video->format);
}

/* Frames are converted to the texture's format and size, which the first frame fixed. The
   converter writes whole blocks of pixels, past the end of rows of some widths, so it writes
   into a frame padded for it rather than into the texture. */
static bool convertFrame(VideoPlayback *video) {
    const AVFrame *frame = video->frame;
    AVFrame *converted = video->converted;
    video->scaler = sws_getCachedContext(
        video->scaler, frame->width, frame->height, (enum AVPixelFormat)frame->format,
        converted->width, converted->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, NULL, NULL, NULL);
    if (video->scaler == NULL)
        return false;
    sws_scale(video->scaler, (const uint8_t *const *)frame->data, frame->linesize, 0, frame->height,
              converted->data, converted->linesize);
    return SDL_UpdateTexture(video->texture, NULL, converted->data[0], converted->linesize[0]) == 0;
}

static double frameTime(VideoPlayback *video) {
    long long stamp = video->frame->best_effort_timestamp;
    double time = stamp != AV_NOPTS_VALUE ? (double)stamp * video->timeBase
                                          : video->lastTime + video->frameSeconds;
    if (!video->started) {
        video->started = true;
        video->firstTime = time;
        video->startCounter = SDL_GetPerformanceCounter();
    }
    video->lastTime = time;
    return time - video->firstTime;
}

static void showFrame(VideoPlayback *video) {
    if (!convertFrame(video))
        return;
    double seconds = frameTime(video);
    if (seconds > 0.0)
        sleepUntil(video->startCounter + (Uint64)(seconds * (double)SDL_GetPerformanceFrequency()));
    SDL_Texture *target = graphics.target;
    selectTarget(graphics.screen);
    SDL_RenderSetClipRect(graphics.renderer, NULL);
    SDL_SetRenderDrawColor(graphics.renderer, 0, 0, 0, 255);
    SDL_RenderClear(graphics.renderer);
    int width = video->decoder->width;
    int height = video->decoder->height;
    SDL_Rect box = {0, 0, graphics.width, graphics.height};
    if ((long long)graphics.width * height > (long long)graphics.height * width) {
        box.w = (int)((long long)graphics.height * width / height);
        box.x = (graphics.width - box.w) / 2;
    } else {
        box.h = (int)((long long)graphics.width * height / width);
        box.y = (graphics.height - box.h) / 2;
    }
    SDL_SetTextureBlendMode(video->texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(graphics.renderer, video->texture, NULL, &box);
    selectTarget(target);
    MorvaneRuntime_Flip();
    if (video->skippable && anyKeyHit())
        video->skipped = true;
}

static void showDecodedFrames(VideoPlayback *video) {
    while (!video->skipped && avcodec_receive_frame(video->decoder, video->frame) == 0) {
        showFrame(video);
        av_frame_unref(video->frame);
    }
}

/* Returns at the end of the video, or at a key press when it is skippable; a file that cannot be
   played gets one line on standard error. */
void MorvaneRuntime_PlayVideo(const char *videoPath, bool skippable) {
    requireWindow("PlayVideo");
    videoPath = textOrEmpty(videoPath);
    VideoPlayback video = {.skippable = skippable};
    if (openVideo(&video, videoPath)) {
        while (!video.skipped && av_read_frame(video.format, video.packet) >= 0) {
            if (video.packet->stream_index == video.stream &&
                avcodec_send_packet(video.decoder, video.packet) >= 0)
                showDecodedFrames(&video);
            av_packet_unref(video.packet);
        }
        if (!video.skipped && avcodec_send_packet(video.decoder, NULL) >= 0)
            showDecodedFrames(&video);
    }
    closeVideo(&video);
}
