/* The Morvane runtime library for Linux: one translation unit made of the .inl parts below. */
#define _POSIX_C_SOURCE 200809L
/* realpath() is an XSI function. */
#define _XOPEN_SOURCE 700

#define MORVANE_RUNTIME_IMPLEMENTATION
#include "MorvaneRuntime.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <chipmunk/chipmunk.h>
#include <cjson/cJSON.h>
#include <gc.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

/* The image codecs are compiled in, so a program links no image library. The reader keeps external
   linkage: as static, Debian's header declares a function that it never defines. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <poll.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

static struct {
    bool initialized;
    bool finalized;
    bool debuggerLookedUp;
    struct timespec startTime;
} runtimeState;

/* The copy of a program with debug hooks records each statement here; the copy without them
   points the current statement at constants of its own. */
static MorvaneStatementLocation hookedStatement;
const MorvaneStatementLocation *MorvaneRuntime_CurrentStatement = &hookedStatement;

/* What the media parts leave to the life cycle and the debugger, set when a part starts. A program
   that never uses a part then calls none of its library's functions, and starts without loading
   that library. It is visible outside the library so that the compiler cannot tell which values
   it takes: it would then call every part's shut-down directly, and every program would need
   every media library. */
struct MorvaneStartedParts {
    void (*shutDownAudio)(void);
    void (*shutDownText)(void);
    void (*shutDownGraphics)(void); /* also ends SDL, which the audio part starts too */
    void (*pumpWindowEvents)(void);
} MorvaneRuntime_StartedParts;

static void initializeOnce(void);
static void attachDebugger(void);
static void debuggerStopAtError(const char *fileName, int lineNumber, int columnNumber);

/* Ends the program: "<file>:<line>:<column>: runtime error: <what>" on standard error, exit code 1,
   after showing a debugger where it stopped. */
__attribute__((format(printf, 4, 0))) _Noreturn static void
reportRuntimeErrorV(const char *fileName, int lineNumber, int columnNumber, const char *format,
                    va_list arguments) {
    debuggerStopAtError(fileName, lineNumber, columnNumber);
    fflush(stdout);
    if (fileName != NULL && fileName[0] != '\0')
        fprintf(stderr, "%s:%d:%d: ", fileName, lineNumber, columnNumber);
    fputs("runtime error: ", stderr);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
    fflush(stderr);
    exit(1);
}

__attribute__((format(printf, 4, 5))) _Noreturn static void
reportRuntimeError(const char *fileName, int lineNumber, int columnNumber, const char *format,
                   ...) {
    va_list arguments;
    va_start(arguments, format);
    reportRuntimeErrorV(fileName, lineNumber, columnNumber, format, arguments);
}

/* For entry points that carry no location of their own. */
__attribute__((format(printf, 1, 2))) _Noreturn static void
reportRuntimeErrorHere(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const MorvaneStatementLocation *statement = MorvaneRuntime_CurrentStatement;
    reportRuntimeErrorV(statement->fileName, statement->lineNumber, statement->columnNumber, format,
                        arguments);
}

/* Zeroed, collected storage that may hold pointers. */
static void *allocateZeroed(size_t size) {
    initializeOnce();
    void *storage = GC_MALLOC(size > 0 ? size : 1);
    if (storage == NULL)
        reportRuntimeErrorHere("out of memory");
    return storage;
}

/* Collected storage for text: holds no pointers, so the collector never scans it. */
static char *allocateText(size_t length) {
    initializeOnce();
    char *text = GC_MALLOC_ATOMIC(length + 1);
    if (text == NULL)
        reportRuntimeErrorHere("out of memory");
    text[length] = '\0';
    return text;
}

static const char *copyText(const char *start, size_t length) {
    char *text = allocateText(length);
    memcpy(text, start, length);
    return text;
}

static const char *textOrEmpty(const char *text) {
    return text != NULL ? text : "";
}

/* Handles of media resources: one table for every kind, so that a handle of one kind passed where
   another is expected is caught. Handles are never reused, so a freed one stays recognisable. */
typedef enum ResourceKind {
    RESOURCE_BUFFER = 1,
    RESOURCE_IMAGE,
    RESOURCE_SPRITE,
    RESOURCE_FONT,
    RESOURCE_SOUND,
    RESOURCE_PARTICLE_SYSTEM,
    RESOURCE_PHYSICS_WORLD,
    RESOURCE_PHYSICS_BODY,
    RESOURCE_MAP
} ResourceKind;

static const char *const resourceKindNames[] = {
    "",      "buffer",          "image",         "sprite",       "font",
    "sound", "particle system", "physics world", "physics body", "map"};

typedef struct ResourceSlot {
    ResourceKind kind;
    void *object; /* malloc'd; null once freed */
} ResourceSlot;

static struct {
    ResourceSlot *slots;
    long long count;
    long long capacity;
} resourceTable;

static void *allocateUncollected(size_t size) {
    void *storage = calloc(1, size > 0 ? size : 1);
    if (storage == NULL)
        reportRuntimeErrorHere("out of memory");
    return storage;
}

static long long addResource(ResourceKind kind, void *object) {
    if (resourceTable.count == resourceTable.capacity) {
        long long capacity = resourceTable.capacity > 0 ? resourceTable.capacity * 2 : 64;
        ResourceSlot *slots = realloc(resourceTable.slots, (size_t)capacity * sizeof *slots);
        if (slots == NULL)
            reportRuntimeErrorHere("out of memory");
        resourceTable.slots = slots;
        resourceTable.capacity = capacity;
    }
    resourceTable.slots[resourceTable.count] = (ResourceSlot){kind, object};
    return ++resourceTable.count;
}

static void *requireResourceAt(long long handle, ResourceKind kind, const char *fileName,
                               int lineNumber, int columnNumber) {
    if (handle <= 0 || handle > resourceTable.count || resourceTable.slots[handle - 1].kind != kind)
        reportRuntimeError(fileName, lineNumber, columnNumber, "invalid %s handle %lld",
                           resourceKindNames[kind], handle);
    void *object = resourceTable.slots[handle - 1].object;
    if (object == NULL)
        reportRuntimeError(fileName, lineNumber, columnNumber, "%s handle %lld was freed",
                           resourceKindNames[kind], handle);
    return object;
}

static void *requireResource(long long handle, ResourceKind kind) {
    const MorvaneStatementLocation *statement = MorvaneRuntime_CurrentStatement;
    return requireResourceAt(handle, kind, statement->fileName, statement->lineNumber,
                             statement->columnNumber);
}

/* The object of a live handle, which from now on counts as freed. */
static void *takeResource(long long handle, ResourceKind kind) {
    void *object = requireResource(handle, kind);
    resourceTable.slots[handle - 1].object = NULL;
    return object;
}

/* A resource that cannot be loaded is no error: the program gets handle 0 and one line says why. */
static long long reportLoadFailure(const char *what, const char *path, const char *reason) {
    fflush(stdout);
    fprintf(stderr, "cannot load %s '%s': %s\n", what, path, reason);
    fflush(stderr);
    return 0;
}

static Uint8 colorChannel(double value) {
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : (Uint8)lround(value);
}

/* The window and its drawing state come first: the other media parts draw with them. */
#include "MorvaneRuntime.Graphics.inl"

#include "MorvaneRuntime.Core.inl"
#include "MorvaneRuntime.CoreAudio.inl"
#include "MorvaneRuntime.CoreFile.inl"
#include "MorvaneRuntime.CoreInput.inl"
#include "MorvaneRuntime.Debugger.inl"
#include "MorvaneRuntime.GamePhysics.inl"
#include "MorvaneRuntime.Images.inl"
#include "MorvaneRuntime.Particles.inl"
#include "MorvaneRuntime.Text.inl"
#include "MorvaneRuntime.TiledMaps.inl"
#include "MorvaneRuntime.Video.inl"
