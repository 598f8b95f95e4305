/* The Morvane runtime library for Linux: one translation unit made of the .inl parts below. */
#define _POSIX_C_SOURCE 200809L
/* realpath() is an XSI function. */
#define _XOPEN_SOURCE 700

#include "MorvaneRuntime.h"

#include <gc.h>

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
    /* Where the program is: the last statement hook, for failures of calls without a location. */
    const char *fileName;
    int lineNumber;
    int columnNumber;
} runtimeState;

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
    reportRuntimeErrorV(runtimeState.fileName, runtimeState.lineNumber, runtimeState.columnNumber,
                        format, arguments);
}

/* Entry points whose subsystem this build does not have fail loudly instead of doing nothing. */
_Noreturn static void reportUnavailable(const char *name) {
    reportRuntimeErrorHere("%s is not available in this build", name);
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

#include "MorvaneRuntime.Core.inl"
#include "MorvaneRuntime.CoreAudio.inl"
#include "MorvaneRuntime.CoreFile.inl"
#include "MorvaneRuntime.CoreInput.inl"
#include "MorvaneRuntime.Debugger.inl"
#include "MorvaneRuntime.GamePhysics.inl"
