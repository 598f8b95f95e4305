/* Debugger client: when MORVANE_DEBUG_PIPE names the IDE's Unix socket, the program reports that
   it is ready, stops at breakpoints, steps by frame depth, sends the variables in scope at each
   stop and reports its end. Without a debugger every hook returns at once. Part of
   MorvaneRuntime.Linux.c. */

enum {
    DEBUG_MESSAGE_SET_BREAKPOINTS = 1,
    DEBUG_MESSAGE_CONTINUE = 2,
    DEBUG_MESSAGE_STEP_INTO = 3,
    DEBUG_MESSAGE_STEP_OVER = 4,
    DEBUG_MESSAGE_STEP_OUT = 5,
    DEBUG_MESSAGE_END_SESSION = 7,
    DEBUG_MESSAGE_READY = 0x40,
    DEBUG_MESSAGE_STOPPED = 0x41,
    DEBUG_MESSAGE_TERMINATED = 0x42,
};

enum {
    DEBUG_STOP_BREAKPOINT = 1,
    DEBUG_STOP_STEP = 2,
    DEBUG_STOP_ERROR = 4,
};

typedef enum { DEBUG_RUN, DEBUG_STEP_INTO, DEBUG_STEP_OVER, DEBUG_STEP_OUT } DebugRunMode;

/* What the IDE may announce, and what one stop may hold. */
#define DEBUG_TEXT_BYTE_LIMIT (1024 * 1024)
#define DEBUG_COUNT_LIMIT 100000
#define DEBUG_SENT_VARIABLE_LIMIT 10000
#define DEBUG_OBJECT_DEPTH_LIMIT 8
#define DEBUG_SHOWN_TEXT_LIMIT 4096
#define DEBUG_PATH_LIMIT 512
/* While running, the socket is looked at every so many statements, at most this often. */
#define DEBUG_POLL_STATEMENTS 256
#define DEBUG_POLL_INTERVAL_NS 50000000LL
/* While paused, window events are pumped this often. */
#define DEBUG_PAUSE_PUMP_MS 20

typedef struct DebugVariable {
    const char *name;
    int kind;
    const void *pointer;
    const MorvaneDebugTypeDescriptor *objectType;
} DebugVariable;

typedef struct DebugBreakpoint {
    char *filePath;
    char *resolvedPath;
    int lineNumber;
} DebugBreakpoint;

typedef struct DebugResolvedFile {
    const char *fileName;
    char *resolvedPath;
} DebugResolvedFile;

typedef struct DebugMessage {
    char *bytes;
    size_t length;
    size_t capacity;
    bool failed;
} DebugMessage;

static struct {
    bool attached;
    int socket;
    /* A pipe into which memory is written to find out whether it can be read. */
    int probe[2];
    DebugRunMode mode;
    size_t stepDepth;
    DebugVariable *variables;
    size_t variableCount;
    size_t variableCapacity;
    /* Where each frame's variables begin; the globals lie below the first frame. */
    size_t *frameStarts;
    size_t frameCount;
    size_t frameCapacity;
    DebugBreakpoint *breakpoints;
    size_t breakpointCount;
    DebugResolvedFile resolvedFiles[16];
    size_t resolvedFileCount;
    unsigned statementsUntilPoll;
    long long lastPollTime;
} debugger;

static void detachDebugger(void) {
    if (!debugger.attached)
        return;
    debugger.attached = false;
    close(debugger.socket);
    close(debugger.probe[0]);
    close(debugger.probe[1]);
}

/* ---- Reading memory without trusting it ---- */

/* Copies bytes that may not be mapped: the kernel reports a bad address to write() instead of
   the program crashing. Never crosses a page, so a copy is whole or nothing. */
static bool readMemoryWithinPage(void *target, const void *source, size_t size) {
    if (size == 0)
        return true;
    ssize_t written = write(debugger.probe[1], source, size);
    if (written < 0)
        return false;
    ssize_t received = read(debugger.probe[0], target, (size_t)written);
    return written == (ssize_t)size && received == written;
}

static size_t pageRemainder(const void *address) {
    static size_t pageSize;
    if (pageSize == 0) {
        long size = sysconf(_SC_PAGESIZE);
        pageSize = size > 0 ? (size_t)size : 4096u;
    }
    return pageSize - (uintptr_t)address % pageSize;
}

static bool readMemory(void *target, const void *source, size_t size) {
    char *out = target;
    const char *in = source;
    while (size > 0) {
        size_t chunk = pageRemainder(in) < size ? pageRemainder(in) : size;
        if (!readMemoryWithinPage(out, in, chunk))
            return false;
        out += chunk;
        in += chunk;
        size -= chunk;
    }
    return true;
}

/* ---- Messages ---- */

static void messageAppend(DebugMessage *message, const void *bytes, size_t length) {
    if (message->failed)
        return;
    if (message->length + length > message->capacity) {
        size_t capacity = message->capacity > 0 ? message->capacity : 256;
        while (capacity < message->length + length)
            capacity *= 2;
        char *grown = realloc(message->bytes, capacity);
        if (grown == NULL) {
            message->failed = true;
            return;
        }
        message->bytes = grown;
        message->capacity = capacity;
    }
    memcpy(message->bytes + message->length, bytes, length);
    message->length += length;
}

static void messageAppendByte(DebugMessage *message, unsigned char value) {
    messageAppend(message, &value, 1);
}

static void storeInt32(unsigned char *bytes, int32_t value) {
    uint32_t bits = (uint32_t)value;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (unsigned char)(bits >> (8 * i));
}

static void messageAppendInt32(DebugMessage *message, int32_t value) {
    unsigned char bytes[4];
    storeInt32(bytes, value);
    messageAppend(message, bytes, 4);
}

static void messageAppendText(DebugMessage *message, const char *text, size_t length) {
    messageAppendInt32(message, (int32_t)length);
    messageAppend(message, text, length);
}

static void messageAppendString(DebugMessage *message, const char *text) {
    messageAppendText(message, text, strlen(text));
}

static bool sendBytes(const void *bytes, size_t length) {
    const char *data = bytes;
    while (length > 0) {
        ssize_t sent = send(debugger.socket, data, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        length -= (size_t)sent;
    }
    return true;
}

/* A failed send means the IDE has gone; the program runs on without it. */
static void sendMessage(DebugMessage *message) {
    if (message->failed || !sendBytes(message->bytes, message->length))
        detachDebugger();
    free(message->bytes);
}

static bool receiveBytes(void *bytes, size_t length) {
    char *data = bytes;
    while (length > 0) {
        ssize_t received = recv(debugger.socket, data, length, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        data += received;
        length -= (size_t)received;
    }
    return true;
}

static bool receiveInt32(int32_t *value) {
    unsigned char bytes[4];
    if (!receiveBytes(bytes, 4))
        return false;
    *value = (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                       (uint32_t)bytes[3] << 24);
    return true;
}

/* A text of at most the limit, as a new C string; a byte count of 0 or less is the empty text.
   False on a broken stream or a length over the limit. */
static bool receiveText(char **text) {
    int32_t length;
    if (!receiveInt32(&length) || length > DEBUG_TEXT_BYTE_LIMIT)
        return false;
    if (length < 0)
        length = 0;
    *text = malloc((size_t)length + 1);
    if (*text == NULL || !receiveBytes(*text, (size_t)length)) {
        free(*text);
        return false;
    }
    (*text)[length] = '\0';
    return true;
}

/* ---- Breakpoints ---- */

static void freeBreakpoints(DebugBreakpoint *breakpoints, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        free(breakpoints[i].filePath);
        free(breakpoints[i].resolvedPath);
    }
    free(breakpoints);
}

static bool receiveBreakpoints(void) {
    int32_t count;
    if (!receiveInt32(&count) || count > DEBUG_COUNT_LIMIT)
        return false;
    if (count < 0)
        count = 0; /* an empty list */
    DebugBreakpoint *breakpoints = calloc(count > 0 ? (size_t)count : 1, sizeof *breakpoints);
    if (breakpoints == NULL)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t lineNumber;
        if (!receiveText(&breakpoints[i].filePath) || !receiveInt32(&lineNumber)) {
            freeBreakpoints(breakpoints, (size_t)i);
            return false;
        }
        breakpoints[i].lineNumber = lineNumber;
        breakpoints[i].resolvedPath = realpath(breakpoints[i].filePath, NULL);
    }
    freeBreakpoints(debugger.breakpoints, debugger.breakpointCount);
    debugger.breakpoints = breakpoints;
    debugger.breakpointCount = (size_t)count;
    return true;
}

/* The real path of a statement's file, looked up once per file name literal. */
static const char *resolvedFileName(const char *fileName) {
    for (size_t i = 0; i < debugger.resolvedFileCount; ++i) {
        if (debugger.resolvedFiles[i].fileName == fileName)
            return debugger.resolvedFiles[i].resolvedPath;
    }
    char *resolved = realpath(fileName, NULL);
    size_t capacity = sizeof debugger.resolvedFiles / sizeof debugger.resolvedFiles[0];
    if (debugger.resolvedFileCount < capacity) {
        debugger.resolvedFiles[debugger.resolvedFileCount].fileName = fileName;
        debugger.resolvedFiles[debugger.resolvedFileCount].resolvedPath = resolved;
        ++debugger.resolvedFileCount;
        return resolved;
    }
    free(resolved);
    return NULL;
}

static bool isBreakpoint(const char *fileName, int lineNumber) {
    for (size_t i = 0; i < debugger.breakpointCount; ++i) {
        const DebugBreakpoint *breakpoint = &debugger.breakpoints[i];
        if (breakpoint->lineNumber != lineNumber)
            continue;
        if (strcmp(breakpoint->filePath, fileName) == 0)
            return true;
        const char *resolved = breakpoint->resolvedPath != NULL ? resolvedFileName(fileName) : NULL;
        if (resolved != NULL && strcmp(resolved, breakpoint->resolvedPath) == 0)
            return true;
    }
    return false;
}

/* ---- Commands ---- */

/* Handles one message from the IDE; returns whether a paused program may run on. */
static bool handleMessage(unsigned char kind) {
    switch (kind) {
    case DEBUG_MESSAGE_SET_BREAKPOINTS:
        if (!receiveBreakpoints())
            detachDebugger();
        return !debugger.attached;
    case DEBUG_MESSAGE_CONTINUE:
        debugger.mode = DEBUG_RUN;
        return true;
    case DEBUG_MESSAGE_STEP_INTO:
        debugger.mode = DEBUG_STEP_INTO;
        return true;
    case DEBUG_MESSAGE_STEP_OVER:
        debugger.mode = DEBUG_STEP_OVER;
        debugger.stepDepth = debugger.frameCount;
        return true;
    case DEBUG_MESSAGE_STEP_OUT:
        debugger.mode = DEBUG_STEP_OUT;
        debugger.stepDepth = debugger.frameCount;
        return true;
    case DEBUG_MESSAGE_END_SESSION:
        detachDebugger();
        return true;
    default:
        /* A message this runtime does not know: the rest of the stream cannot be read. */
        detachDebugger();
        return true;
    }
}

static bool receiveAndHandleMessage(void) {
    unsigned char kind;
    if (!receiveBytes(&kind, 1)) {
        detachDebugger();
        return true;
    }
    return handleMessage(kind);
}

/* Keeps a paused program's window answering the desktop. The events wait in SDL's queue, so
   the program's own input state stays as it was when it stopped. */
static void pumpWindowEvents(void) {
    if (MorvaneRuntime_StartedParts.pumpWindowEvents != NULL)
        MorvaneRuntime_StartedParts.pumpWindowEvents();
}

/* Waits for a command that lets the program run on, keeping the window responsive. */
static void waitForCommand(void) {
    while (debugger.attached) {
        struct pollfd ready = {.fd = debugger.socket, .events = POLLIN};
        int result = poll(&ready, 1, DEBUG_PAUSE_PUMP_MS);
        if (result < 0 && errno != EINTR) {
            detachDebugger();
            return;
        }
        if (result > 0 && receiveAndHandleMessage())
            return;
        pumpWindowEvents();
    }
}

/* While running: takes the messages the IDE sent meanwhile (new breakpoint lists). */
static void receivePendingMessages(void) {
    for (;;) {
        struct pollfd ready = {.fd = debugger.socket, .events = POLLIN};
        if (poll(&ready, 1, 0) <= 0)
            return;
        receiveAndHandleMessage();
        if (!debugger.attached)
            return;
    }
}

static long long monotonicNanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* ---- Variables of a stop ---- */

typedef struct DebugVariableWalk {
    DebugMessage *message;
    int32_t count;
    char path[DEBUG_PATH_LIMIT];
    const void *objectsOnPath[DEBUG_OBJECT_DEPTH_LIMIT];
} DebugVariableWalk;

static const char *valueKindName(int kind, const MorvaneDebugTypeDescriptor *objectType) {
    switch (kind & MORVANE_DEBUG_VALUE_KIND_MASK) {
    case MORVANE_DEBUG_VALUE_BOOLEAN:
        return "Boolean";
    case MORVANE_DEBUG_VALUE_FLOAT:
        return "Float";
    case MORVANE_DEBUG_VALUE_INTEGER:
        return "Integer";
    case MORVANE_DEBUG_VALUE_STRING:
        return "String";
    case MORVANE_DEBUG_VALUE_OBJECT:
        return objectType != NULL && objectType->name != NULL ? objectType->name : "Object";
    default:
        return "Double";
    }
}

/* The shortest text that reads back as the same number. */
static void formatDouble(char *buffer, size_t size, double value, bool singlePrecision) {
    if (isnan(value) || isinf(value)) {
        snprintf(buffer, size, "%s", isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
        return;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(buffer, size, "%.*g", precision, value);
        if (singlePrecision ? strtof(buffer, NULL) == (float)value : strtod(buffer, NULL) == value)
            return;
    }
}

/* A string's text in quotes, cut at the shown limit on a character boundary. */
static void appendStringValue(DebugMessage *message, const char *text) {
    char shown[DEBUG_SHOWN_TEXT_LIMIT + 8];
    size_t length = 1;
    shown[0] = '"';
    bool complete = text == NULL;
    while (!complete && length <= DEBUG_SHOWN_TEXT_LIMIT) {
        const char *source = text + (length - 1);
        size_t chunk = pageRemainder(source);
        if (chunk > DEBUG_SHOWN_TEXT_LIMIT + 1 - length)
            chunk = DEBUG_SHOWN_TEXT_LIMIT + 1 - length;
        if (!readMemoryWithinPage(shown + length, source, chunk))
            break;
        const char *end = memchr(shown + length, '\0', chunk);
        complete = end != NULL;
        length = complete ? (size_t)(end - shown) : length + chunk;
    }
    if (!complete && length == 1) {
        messageAppendString(message, "(unreadable)");
        return;
    }
    if (!complete) {
        if (length > DEBUG_SHOWN_TEXT_LIMIT)
            length = DEBUG_SHOWN_TEXT_LIMIT;
        size_t end = length;
        while (end > 1 && ((unsigned char)shown[end - 1] & 0xC0) == 0x80)
            --end;
        if (end > 1 && (unsigned char)shown[end - 1] >= 0xC0)
            --end;
        length = end;
        memcpy(shown + length, "...", 3);
        length += 3;
    }
    shown[length++] = '"';
    messageAppendText(message, shown, length);
}

static void appendVariable(DebugVariableWalk *walk, size_t pathLength, int kind,
                           const void *pointer, const MorvaneDebugTypeDescriptor *objectType,
                           int depth);

static void appendObjectFields(DebugVariableWalk *walk, size_t pathLength, const char *object,
                               const MorvaneDebugTypeDescriptor *objectType, int depth) {
    if (objectType == NULL || depth >= DEBUG_OBJECT_DEPTH_LIMIT)
        return;
    for (int i = 0; i < depth; ++i) {
        if (walk->objectsOnPath[i] == object)
            return; /* a cycle: the object is already being shown above */
    }
    walk->objectsOnPath[depth] = object;
    for (size_t i = 0; i < objectType->fieldCount; ++i) {
        const MorvaneDebugFieldDescriptor *field = &objectType->fields[i];
        size_t nameLength = field->name != NULL ? strlen(field->name) : 0;
        if (nameLength == 0 || pathLength + 1 + nameLength >= DEBUG_PATH_LIMIT)
            continue;
        walk->path[pathLength] = '.';
        memcpy(walk->path + pathLength + 1, field->name, nameLength + 1);
        appendVariable(walk, pathLength + 1 + nameLength, (int)field->type, object + field->offset,
                       field->objectType, depth + 1);
    }
    walk->path[pathLength] = '\0';
}

/* One variable at walk->path and, for an object, its fields below it as dotted paths. */
static void appendVariable(DebugVariableWalk *walk, size_t pathLength, int kind,
                           const void *pointer, const MorvaneDebugTypeDescriptor *objectType,
                           int depth) {
    if (walk->count >= DEBUG_SENT_VARIABLE_LIMIT)
        return;
    DebugMessage *message = walk->message;
    char text[64];
    const char *object = NULL;
    bool readable = true;
    if ((kind & MORVANE_DEBUG_VALUE_ARRAY_FLAG) != 0) {
        snprintf(text, sizeof text, "Array of %s", valueKindName(kind, objectType));
    } else {
        switch (kind & MORVANE_DEBUG_VALUE_KIND_MASK) {
        case MORVANE_DEBUG_VALUE_BOOLEAN: {
            unsigned char value;
            readable = readMemory(&value, pointer, sizeof value);
            snprintf(text, sizeof text, "%s", value != 0 ? "True" : "False");
            break;
        }
        case MORVANE_DEBUG_VALUE_INTEGER: {
            long long value;
            readable = readMemory(&value, pointer, sizeof value);
            snprintf(text, sizeof text, "%lld", value);
            break;
        }
        case MORVANE_DEBUG_VALUE_FLOAT: {
            float value;
            readable = readMemory(&value, pointer, sizeof value);
            formatDouble(text, sizeof text, value, true);
            break;
        }
        case MORVANE_DEBUG_VALUE_STRING: {
            const char *value;
            readable = readMemory(&value, pointer, sizeof value);
            if (readable) {
                messageAppendText(message, walk->path, pathLength);
                appendStringValue(message, value);
                ++walk->count;
                return;
            }
            break;
        }
        case MORVANE_DEBUG_VALUE_OBJECT:
            readable = readMemory(&object, pointer, sizeof object);
            snprintf(text, sizeof text, "%s",
                     object == NULL ? "Nothing" : valueKindName(kind, objectType));
            break;
        default: {
            double value;
            readable = readMemory(&value, pointer, sizeof value);
            formatDouble(text, sizeof text, value, false);
            break;
        }
        }
    }
    if (!readable) {
        snprintf(text, sizeof text, "(unreadable)");
        object = NULL;
    }
    messageAppendText(message, walk->path, pathLength);
    messageAppendString(message, text);
    ++walk->count;
    if (object != NULL)
        appendObjectFields(walk, pathLength, object, objectType, depth);
}

static void appendVariables(DebugVariableWalk *walk, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        const DebugVariable *variable = &debugger.variables[i];
        size_t nameLength = strlen(variable->name);
        if (nameLength == 0 || nameLength >= DEBUG_PATH_LIMIT)
            continue;
        memcpy(walk->path, variable->name, nameLength + 1);
        appendVariable(walk, nameLength, variable->kind, variable->pointer, variable->objectType,
                       0);
    }
}

/* ---- Stops ---- */

static void pauseProgram(int reason, const char *fileName, int lineNumber, int columnNumber) {
    DebugMessage message = {0};
    messageAppendByte(&message, DEBUG_MESSAGE_STOPPED);
    messageAppendByte(&message, (unsigned char)reason);
    messageAppendInt32(&message, lineNumber);
    messageAppendInt32(&message, columnNumber);
    messageAppendInt32(&message, (int32_t)debugger.frameCount);
    messageAppendString(&message, textOrEmpty(fileName));
    size_t countOffset = message.length;
    messageAppendInt32(&message, 0);

    /* The globals, then the variables of the current frame. */
    DebugVariableWalk walk = {.message = &message};
    size_t globalsEnd = debugger.frameCount > 0 ? debugger.frameStarts[0] : debugger.variableCount;
    appendVariables(&walk, 0, globalsEnd);
    if (debugger.frameCount > 0)
        appendVariables(&walk, debugger.frameStarts[debugger.frameCount - 1],
                        debugger.variableCount);
    if (!message.failed)
        storeInt32((unsigned char *)message.bytes + countOffset, walk.count);

    sendMessage(&message);
    debugger.mode = DEBUG_RUN;
    waitForCommand();
}

static void debuggerStatement(const char *fileName, int lineNumber, int columnNumber) {
    if (--debugger.statementsUntilPoll == 0) {
        debugger.statementsUntilPoll = DEBUG_POLL_STATEMENTS;
        long long now = monotonicNanoseconds();
        if (now - debugger.lastPollTime >= DEBUG_POLL_INTERVAL_NS) {
            debugger.lastPollTime = now;
            receivePendingMessages();
            if (!debugger.attached)
                return;
        }
    }
    int reason = 0;
    switch (debugger.mode) {
    case DEBUG_RUN:
        break;
    case DEBUG_STEP_INTO:
        reason = DEBUG_STOP_STEP;
        break;
    case DEBUG_STEP_OVER:
        if (debugger.frameCount <= debugger.stepDepth)
            reason = DEBUG_STOP_STEP;
        break;
    case DEBUG_STEP_OUT:
        if (debugger.frameCount < debugger.stepDepth)
            reason = DEBUG_STOP_STEP;
        break;
    }
    if (debugger.breakpointCount > 0 && fileName != NULL && isBreakpoint(fileName, lineNumber))
        reason = DEBUG_STOP_BREAKPOINT;
    if (reason != 0)
        pauseProgram(reason, fileName, lineNumber, columnNumber);
}

/* A failed runtime check shows the IDE where the program is before it ends. */
static void debuggerStopAtError(const char *fileName, int lineNumber, int columnNumber) {
    if (debugger.attached)
        pauseProgram(DEBUG_STOP_ERROR, fileName, lineNumber, columnNumber);
}

/* ---- Life cycle ---- */

static void debuggerAtExit(void) {
    if (!debugger.attached)
        return;
    unsigned char terminated = DEBUG_MESSAGE_TERMINATED;
    sendBytes(&terminated, 1);
    detachDebugger();
}

static void attachDebugger(void) {
    const char *socketPath = getenv("MORVANE_DEBUG_PIPE");
    if (socketPath == NULL || socketPath[0] == '\0')
        return;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (strlen(socketPath) >= sizeof address.sun_path) {
        fprintf(stderr, "Debugger: the socket path '%s' is too long.\n", socketPath);
        return;
    }
    strcpy(address.sun_path, socketPath);
    debugger.socket = socket(AF_UNIX, SOCK_STREAM, 0);
    if (debugger.socket < 0)
        return;
    fcntl(debugger.socket, F_SETFD, FD_CLOEXEC);
    if (connect(debugger.socket, (const struct sockaddr *)&address, sizeof address) != 0) {
        fprintf(stderr, "Debugger: could not connect to '%s': %s\n", socketPath, strerror(errno));
        close(debugger.socket);
        return;
    }
    if (pipe(debugger.probe) != 0) {
        close(debugger.socket);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        fcntl(debugger.probe[i], F_SETFD, FD_CLOEXEC);
        fcntl(debugger.probe[i], F_SETFL, O_NONBLOCK);
    }
    debugger.attached = true;
    debugger.statementsUntilPoll = DEBUG_POLL_STATEMENTS;
    atexit(debuggerAtExit);

    unsigned char ready = DEBUG_MESSAGE_READY;
    if (!sendBytes(&ready, 1)) {
        detachDebugger();
        return;
    }
    /* The first breakpoint list comes before the first statement runs. */
    while (debugger.attached) {
        unsigned char kind;
        if (!receiveBytes(&kind, 1)) {
            detachDebugger();
            return;
        }
        handleMessage(kind);
        if (kind == DEBUG_MESSAGE_SET_BREAKPOINTS)
            return;
    }
}

/* ---- Entry points of generated code ---- */

void MorvaneRuntime_DebugStatement(const char *fileName, int lineNumber, int columnNumber) {
    hookedStatement = (MorvaneStatementLocation){fileName, lineNumber, columnNumber};
    if (debugger.attached)
        debuggerStatement(fileName, lineNumber, columnNumber);
}

void MorvaneRuntime_DebugPushFrame(void) {
    if (!debugger.attached)
        return;
    if (debugger.frameCount == debugger.frameCapacity) {
        size_t capacity = debugger.frameCapacity > 0 ? debugger.frameCapacity * 2 : 64;
        size_t *grown = realloc(debugger.frameStarts, capacity * sizeof *grown);
        if (grown == NULL) {
            detachDebugger();
            return;
        }
        debugger.frameStarts = grown;
        debugger.frameCapacity = capacity;
    }
    debugger.frameStarts[debugger.frameCount++] = debugger.variableCount;
}

/* Registrations still open when their frame ends go with it. */
void MorvaneRuntime_DebugPopFrame(void) {
    if (!debugger.attached || debugger.frameCount == 0)
        return;
    debugger.variableCount = debugger.frameStarts[--debugger.frameCount];
}

static void registerVariable(const char *name, int kind, const void *pointer,
                             const MorvaneDebugTypeDescriptor *objectType) {
    if (!debugger.attached || name == NULL || pointer == NULL)
        return;
    if (debugger.variableCount == debugger.variableCapacity) {
        size_t capacity = debugger.variableCapacity > 0 ? debugger.variableCapacity * 2 : 256;
        DebugVariable *grown = realloc(debugger.variables, capacity * sizeof *grown);
        if (grown == NULL) {
            detachDebugger();
            return;
        }
        debugger.variables = grown;
        debugger.variableCapacity = capacity;
    }
    debugger.variables[debugger.variableCount++] =
        (DebugVariable){.name = name, .kind = kind, .pointer = pointer, .objectType = objectType};
}

void MorvaneRuntime_DebugRegisterBoolean(const char *name, const bool *valuePointer) {
    registerVariable(name, MORVANE_DEBUG_VALUE_BOOLEAN, valuePointer, NULL);
}

void MorvaneRuntime_DebugRegisterInteger(const char *name, const long long *valuePointer) {
    registerVariable(name, MORVANE_DEBUG_VALUE_INTEGER, valuePointer, NULL);
}

void MorvaneRuntime_DebugRegisterFloat(const char *name, const float *valuePointer) {
    registerVariable(name, MORVANE_DEBUG_VALUE_FLOAT, valuePointer, NULL);
}

void MorvaneRuntime_DebugRegisterDouble(const char *name, const double *valuePointer) {
    registerVariable(name, MORVANE_DEBUG_VALUE_DOUBLE, valuePointer, NULL);
}

void MorvaneRuntime_DebugRegisterString(const char *name, const char *const *valuePointer) {
    registerVariable(name, MORVANE_DEBUG_VALUE_STRING, valuePointer, NULL);
}

void MorvaneRuntime_DebugRegisterObject(const char *name, void *const *valuePointer,
                                        const MorvaneDebugTypeDescriptor *typeDescriptor) {
    registerVariable(name, MORVANE_DEBUG_VALUE_OBJECT, valuePointer, typeDescriptor);
}

/* Never removes more than the current frame registered, whatever a jump skipped. */
void MorvaneRuntime_DebugUnregisterVariables(int count) {
    if (!debugger.attached || count <= 0)
        return;
    size_t floor = debugger.frameCount > 0 ? debugger.frameStarts[debugger.frameCount - 1] : 0;
    size_t removable = debugger.variableCount - floor;
    debugger.variableCount -= (size_t)count < removable ? (size_t)count : removable;
}
