/* Files, folders, paths, the clock and DebugPrint. Part of MorvaneRuntime.Linux.c. */

/* ---- File handles: small positive integers, slot index + 1 ---- */

typedef enum { FileOperationNone, FileOperationRead, FileOperationWrite } FileOperation;

typedef struct {
    FILE *stream;
    bool writeable;
    bool endOfFile;
    FileOperation lastOperation;
} OpenFileSlot;

static struct {
    OpenFileSlot *slots;
    long long count;
} fileTable;

static void closeAllFiles(void) {
    for (long long i = 0; i < fileTable.count; ++i) {
        if (fileTable.slots[i].stream != NULL)
            fclose(fileTable.slots[i].stream);
        fileTable.slots[i].stream = NULL;
    }
}

static OpenFileSlot *requireFile(long long fileHandle) {
    if (fileHandle < 1 || fileHandle > fileTable.count ||
        fileTable.slots[fileHandle - 1].stream == NULL)
        reportRuntimeErrorHere("invalid file handle %lld", fileHandle);
    return &fileTable.slots[fileHandle - 1];
}

/* A stream that switches between reading and writing must be positioned in between. */
static FILE *beginFileOperation(OpenFileSlot *slot, FileOperation operation) {
    if (slot->lastOperation != FileOperationNone && slot->lastOperation != operation)
        fseeko(slot->stream, 0, SEEK_CUR);
    slot->lastOperation = operation;
    return slot->stream;
}

static FILE *beginWrite(long long fileHandle) {
    OpenFileSlot *slot = requireFile(fileHandle);
    if (!slot->writeable)
        reportRuntimeErrorHere("file handle %lld is not open for writing", fileHandle);
    return beginFileOperation(slot, FileOperationWrite);
}

static void finishWrite(long long fileHandle, bool written) {
    if (!written)
        reportRuntimeErrorHere("writing to file handle %lld failed: %s", fileHandle,
                               strerror(errno));
}

static long long openFileSlot(void) {
    for (long long i = 0; i < fileTable.count; ++i) {
        if (fileTable.slots[i].stream == NULL)
            return i;
    }
    long long capacity = fileTable.count > 0 ? fileTable.count * 2 : 8;
    OpenFileSlot *slots = realloc(fileTable.slots, (size_t)capacity * sizeof *slots);
    if (slots == NULL)
        reportRuntimeErrorHere("out of memory");
    memset(slots + fileTable.count, 0, (size_t)(capacity - fileTable.count) * sizeof *slots);
    fileTable.slots = slots;
    long long slot = fileTable.count;
    fileTable.count = capacity;
    return slot;
}

/* Read-only, or for writing from an empty file (created when missing); 0 when it cannot open. */
long long MorvaneRuntime_OpenFile(const char *fileName, bool writeable) {
    if (fileName == NULL || fileName[0] == '\0')
        return 0;
    FILE *stream = fopen(fileName, writeable ? "w+b" : "rb");
    if (stream == NULL)
        return 0;
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode)) {
        fclose(stream);
        return 0;
    }
    long long slot = openFileSlot();
    fileTable.slots[slot] = (OpenFileSlot){stream, writeable, false, FileOperationNone};
    return slot + 1;
}

void MorvaneRuntime_CloseFile(long long fileHandle) {
    if (fileHandle < 1 || fileHandle > fileTable.count)
        return;
    OpenFileSlot *slot = &fileTable.slots[fileHandle - 1];
    if (slot->stream == NULL)
        return;
    int result = fclose(slot->stream);
    slot->stream = NULL;
    if (result != 0)
        reportRuntimeErrorHere("closing file handle %lld failed: %s", fileHandle, strerror(errno));
}

bool MorvaneRuntime_EndOfFile(long long fileHandle) {
    OpenFileSlot *slot = requireFile(fileHandle);
    if (slot->endOfFile)
        return true;
    FILE *stream = beginFileOperation(slot, FileOperationRead);
    int next = getc(stream);
    if (next == EOF)
        return true;
    ungetc(next, stream);
    return false;
}

/* Reads up to `count` bytes; a short read marks the end of the file and gives false. */
static bool readBytes(long long fileHandle, unsigned char *bytes, size_t count) {
    OpenFileSlot *slot = requireFile(fileHandle);
    FILE *stream = beginFileOperation(slot, FileOperationRead);
    if (fread(bytes, 1, count, stream) == count)
        return true;
    slot->endOfFile = true;
    return false;
}

static unsigned long long readLittleEndian(long long fileHandle, size_t count) {
    unsigned char bytes[8];
    if (!readBytes(fileHandle, bytes, count))
        return 0;
    unsigned long long value = 0;
    for (size_t i = count; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

static void writeLittleEndian(long long fileHandle, unsigned long long value, size_t count) {
    unsigned char bytes[8];
    for (size_t i = 0; i < count; ++i)
        bytes[i] = (unsigned char)(value >> (8 * i));
    FILE *stream = beginWrite(fileHandle);
    finishWrite(fileHandle, fwrite(bytes, 1, count, stream) == count);
}

const char *MorvaneRuntime_ReadLine(long long fileHandle) {
    OpenFileSlot *slot = requireFile(fileHandle);
    FILE *stream = beginFileOperation(slot, FileOperationRead);
    size_t capacity = 64;
    size_t length = 0;
    char *line = allocateText(capacity);
    int c;
    while ((c = getc(stream)) != EOF && c != '\n') {
        if (length == capacity) {
            char *larger = allocateText(capacity * 2);
            memcpy(larger, line, length);
            line = larger;
            capacity *= 2;
        }
        line[length++] = (char)c;
    }
    if (c == EOF)
        slot->endOfFile = true;
    if (length > 0 && line[length - 1] == '\r')
        --length;
    line[length] = '\0';
    return line;
}

void MorvaneRuntime_WriteLine(long long fileHandle, const char *value) {
    FILE *stream = beginWrite(fileHandle);
    finishWrite(fileHandle, fputs(textOrEmpty(value), stream) != EOF && fputc('\n', stream) != EOF);
}

long long MorvaneRuntime_ReadByte(long long fileHandle) {
    return (long long)readLittleEndian(fileHandle, 1);
}

void MorvaneRuntime_WriteByte(long long fileHandle, long long value) {
    writeLittleEndian(fileHandle, (unsigned long long)value, 1);
}

long long MorvaneRuntime_ReadWord(long long fileHandle) {
    return (long long)readLittleEndian(fileHandle, 2);
}

void MorvaneRuntime_WriteWord(long long fileHandle, long long value) {
    writeLittleEndian(fileHandle, (unsigned long long)value, 2);
}

long long MorvaneRuntime_ReadDword(long long fileHandle) {
    return (long long)readLittleEndian(fileHandle, 4);
}

void MorvaneRuntime_WriteDword(long long fileHandle, long long value) {
    writeLittleEndian(fileHandle, (unsigned long long)value, 4);
}

float MorvaneRuntime_ReadFloat(long long fileHandle) {
    uint32_t bits = (uint32_t)readLittleEndian(fileHandle, 4);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void MorvaneRuntime_WriteFloat(long long fileHandle, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(fileHandle, bits, 4);
}

double MorvaneRuntime_ReadDouble(long long fileHandle) {
    uint64_t bits = readLittleEndian(fileHandle, 8);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void MorvaneRuntime_WriteDouble(long long fileHandle, double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(fileHandle, bits, 8);
}

void MorvaneRuntime_FileSeek(long long fileHandle, long long position) {
    OpenFileSlot *slot = requireFile(fileHandle);
    if (fseeko(slot->stream, position > 0 ? (off_t)position : 0, SEEK_SET) != 0)
        reportRuntimeErrorHere("seeking in file handle %lld failed: %s", fileHandle,
                               strerror(errno));
    slot->endOfFile = false;
    slot->lastOperation = FileOperationNone;
}

long long MorvaneRuntime_FileSize(long long fileHandle) {
    OpenFileSlot *slot = requireFile(fileHandle);
    if (slot->lastOperation == FileOperationWrite)
        fflush(slot->stream);
    struct stat status;
    if (fstat(fileno(slot->stream), &status) != 0)
        return 0;
    return (long long)status.st_size;
}

long long MorvaneRuntime_FileTell(long long fileHandle) {
    return (long long)ftello(requireFile(fileHandle)->stream);
}

bool MorvaneRuntime_FileExists(const char *fileName) {
    struct stat status;
    return fileName != NULL && stat(fileName, &status) == 0 && !S_ISDIR(status.st_mode);
}

bool MorvaneRuntime_DeleteFile(const char *fileName) {
    return fileName != NULL && fileName[0] != '\0' && unlink(fileName) == 0;
}

/* ---- Folders ---- */

static const char *withoutTrailingSeparators(const char *path) {
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '/')
        --length;
    return copyText(path, length);
}

const char *MorvaneRuntime_AppDir(void) {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return MorvaneRuntime_CurrentDir();
    path[length] = '\0';
    return MorvaneRuntime_FileDir(path);
}

const char *MorvaneRuntime_CurrentDir(void) {
    for (size_t capacity = 256;; capacity *= 2) {
        char *path = allocateText(capacity);
        if (getcwd(path, capacity + 1) != NULL)
            return path;
        if (errno != ERANGE)
            return "";
    }
}

void MorvaneRuntime_SetCurrentDir(const char *path) {
    if (chdir(textOrEmpty(path)) != 0)
        reportRuntimeErrorHere("cannot change the current folder to '%s': %s", textOrEmpty(path),
                               strerror(errno));
}

const char *MorvaneRuntime_HomeDir(void) {
    const char *home = getenv("HOME");
    if (home == NULL || home[0] == '\0') {
        struct passwd *user = getpwuid(getuid());
        home = user != NULL ? user->pw_dir : "";
    }
    return withoutTrailingSeparators(home);
}

/* A folder of ~/.config/user-dirs.dirs ("XDG_DOCUMENTS_DIR="$HOME/Documents""), or the fallback
   under the home folder. */
static const char *userFolder(const char *key, const char *fallbackName) {
    const char *home = MorvaneRuntime_HomeDir();
    const char *configHome = getenv("XDG_CONFIG_HOME");
    const char *configFolder = configHome != NULL && configHome[0] == '/'
                                   ? configHome
                                   : MorvaneRuntime_PathCombine(home, ".config");
    FILE *stream = fopen(MorvaneRuntime_PathCombine(configFolder, "user-dirs.dirs"), "r");
    const char *folder = NULL;
    if (stream != NULL) {
        char line[1024];
        size_t keyLength = strlen(key);
        while (folder == NULL && fgets(line, sizeof line, stream) != NULL) {
            if (strncmp(line, key, keyLength) != 0 || strncmp(line + keyLength, "=\"", 2) != 0)
                continue;
            const char *value = line + keyLength + 2;
            const char *end = strchr(value, '"');
            if (end == NULL)
                continue;
            const char *text = copyText(value, (size_t)(end - value));
            if (strncmp(text, "$HOME", 5) == 0)
                folder = MorvaneRuntime_Concat(home, text + 5);
            else if (text[0] == '/')
                folder = text;
        }
        fclose(stream);
    }
    return folder != NULL ? withoutTrailingSeparators(folder)
                          : MorvaneRuntime_PathCombine(home, fallbackName);
}

const char *MorvaneRuntime_DocumentsDir(void) {
    return userFolder("XDG_DOCUMENTS_DIR", "Documents");
}

const char *MorvaneRuntime_DesktopDir(void) {
    return userFolder("XDG_DESKTOP_DIR", "Desktop");
}

const char *MorvaneRuntime_AppDataDir(void) {
    const char *dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != NULL && dataHome[0] == '/')
        return withoutTrailingSeparators(dataHome);
    return MorvaneRuntime_PathCombine(MorvaneRuntime_HomeDir(), ".local/share");
}

const char *MorvaneRuntime_TempDir(void) {
    const char *folder = getenv("TMPDIR");
    return withoutTrailingSeparators(folder != NULL && folder[0] != '\0' ? folder : "/tmp");
}

/* ---- Paths: "/" separates; an extension is the part after the last dot of the file name ---- */

static const char *fileNameStart(const char *path) {
    const char *separator = strrchr(path, '/');
    return separator != NULL ? separator + 1 : path;
}

/* The dot before the extension, or NULL; a leading dot (".profile") starts no extension. */
static const char *extensionDot(const char *path) {
    const char *name = fileNameStart(path);
    const char *dot = strrchr(name, '.');
    return dot != NULL && dot != name ? dot : NULL;
}

const char *MorvaneRuntime_FileDir(const char *path) {
    path = textOrEmpty(path);
    const char *name = fileNameStart(path);
    if (name == path)
        return "";
    if (name == path + 1)
        return "/";
    return copyText(path, (size_t)(name - 1 - path));
}

const char *MorvaneRuntime_FileName(const char *path) {
    return fileNameStart(textOrEmpty(path));
}

const char *MorvaneRuntime_FileExt(const char *path) {
    const char *dot = extensionDot(textOrEmpty(path));
    return dot != NULL ? dot + 1 : "";
}

const char *MorvaneRuntime_StripExt(const char *path) {
    path = textOrEmpty(path);
    const char *dot = extensionDot(path);
    return dot != NULL ? copyText(path, (size_t)(dot - path)) : path;
}

const char *MorvaneRuntime_PathCombine(const char *basePath, const char *part) {
    basePath = textOrEmpty(basePath);
    part = textOrEmpty(part);
    if (basePath[0] == '\0' || part[0] == '/')
        return part;
    if (part[0] == '\0')
        return basePath;
    size_t baseLength = strlen(basePath);
    if (basePath[baseLength - 1] == '/')
        return MorvaneRuntime_Concat(basePath, part);
    return MorvaneRuntime_Concat(MorvaneRuntime_Concat(basePath, "/"), part);
}

/* ---- Clock and output ---- */

long long MorvaneRuntime_MilliSecs(void) {
    initializeOnce();
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)(now.tv_sec - runtimeState.startTime.tv_sec) * 1000 +
           (now.tv_nsec - runtimeState.startTime.tv_nsec) / 1000000;
}

/* Flushed at once, so whoever reads the output sees each line as it is written. */
void MorvaneRuntime_DebugPrint(const char *text) {
    fputs(textOrEmpty(text), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}
