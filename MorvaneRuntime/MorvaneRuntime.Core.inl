/* Core of the runtime: life cycle, objects and arrays, numbers, random numbers and strings.
   Part of MorvaneRuntime.Linux.c. */

static void seedRandom(unsigned long long seed);
static void closeAllFiles(void);

/* ---- Life cycle and termination ---- */

/* The bounds the linker gives the section of MORVANE_RUNTIME_POINTER_FREE; none without one. */
extern char __start_morvane_pointer_free[] __attribute__((weak));
extern char __stop_morvane_pointer_free[] __attribute__((weak));

static void initializeOnce(void) {
    if (runtimeState.initialized)
        return;
    runtimeState.initialized = true;
    /* No collection within GC_INIT: the first one comes when the arrays of numbers are already
       left out of the roots. */
    GC_set_dont_precollect(1);
    GC_INIT();
    if (__start_morvane_pointer_free != __stop_morvane_pointer_free)
        GC_exclude_static_roots(__start_morvane_pointer_free, __stop_morvane_pointer_free);
    /* A failed allocation is reported as a runtime error; the collector's own words would only
       come before it. */
    GC_set_warn_proc(GC_ignore_warn_proc);
    clock_gettime(CLOCK_MONOTONIC, &runtimeState.startTime);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    seedRandom(((unsigned long long)now.tv_sec * 1000003u ^ (unsigned long long)now.tv_nsec ^
                (unsigned long long)getpid()) &
               0x7FFFFFFFu);
}

void MorvaneRuntime_Initialize(void) {
    initializeOnce();
    if (runtimeState.debuggerLookedUp)
        return;
    runtimeState.debuggerLookedUp = true;
    attachDebugger();
}

void MorvaneRuntime_Finalize(void) {
    if (runtimeState.finalized)
        return;
    runtimeState.finalized = true;
    closeAllFiles();
    if (MorvaneRuntime_StartedParts.shutDownAudio != NULL)
        MorvaneRuntime_StartedParts.shutDownAudio();
    if (MorvaneRuntime_StartedParts.shutDownText != NULL)
        MorvaneRuntime_StartedParts.shutDownText();
    if (MorvaneRuntime_StartedParts.shutDownGraphics != NULL)
        MorvaneRuntime_StartedParts.shutDownGraphics();
    fflush(stdout);
    fflush(stderr);
}

void MorvaneRuntime_Exit(int exitCode) {
    MorvaneRuntime_Finalize();
    exit(exitCode);
}

void MorvaneRuntime_Terminate(long long exitCode) {
    MorvaneRuntime_Exit((int)exitCode);
}

/* ---- Objects and arrays ---- */

void *MorvaneRuntime_AllocateObject(size_t size) {
    return allocateZeroed(size);
}

static const char *typeNameOrObject(const char *typeName) {
    return typeName != NULL && typeName[0] != '\0' ? typeName : "Object";
}

/* The inline checks of the header, given a definition here for callers that do not inline them. */
extern void *MorvaneRuntime_RequireObject(void *objectPointer, const char *typeName,
                                          const char *fileName, int lineNumber, int columnNumber);
extern long long MorvaneRuntime_CheckArrayIndex(long long index, long long length,
                                                const char *arrayName, long long dimension,
                                                const char *fileName, int lineNumber,
                                                int columnNumber);
extern long long MorvaneRuntime_CheckArrayDimension(long long dimension, long long rank,
                                                    const char *arrayName, const char *fileName,
                                                    int lineNumber, int columnNumber);

void MorvaneRuntime_FailRequireObject(const char *typeName, const char *fileName, int lineNumber,
                                      int columnNumber) {
    reportRuntimeError(fileName, lineNumber, columnNumber, "null object of type '%s'",
                       typeNameOrObject(typeName));
}

void MorvaneRuntime_FreeObject(void **objectPointer, const char *typeName, const char *fileName,
                               int lineNumber, int columnNumber) {
    MorvaneRuntime_RequireObject(*objectPointer, typeName, fileName, lineNumber, columnNumber);
    GC_FREE(*objectPointer);
    *objectPointer = NULL;
}

void MorvaneRuntime_FailCheckArrayIndex(long long index, long long length, const char *arrayName,
                                        long long dimension, const char *fileName, int lineNumber,
                                        int columnNumber) {
    reportRuntimeError(fileName, lineNumber, columnNumber,
                       "index %lld is out of range for dimension %lld of array '%s' with length "
                       "%lld",
                       index, dimension, textOrEmpty(arrayName), length);
}

void MorvaneRuntime_FailCheckArrayDimension(long long dimension, long long rank,
                                            const char *arrayName, const char *fileName,
                                            int lineNumber, int columnNumber) {
    reportRuntimeError(fileName, lineNumber, columnNumber,
                       "dimension %lld is out of range for array '%s' of rank %lld", dimension,
                       textOrEmpty(arrayName), rank);
}

void MorvaneRuntime_ResizeArray(void **arrayPointer, size_t elementSize, long long *lengthPointer,
                                long long newLength, const char *arrayName, const char *fileName,
                                int lineNumber, int columnNumber) {
    if (newLength < 0)
        reportRuntimeError(fileName, lineNumber, columnNumber,
                           "size %lld of array '%s' is negative", newLength,
                           textOrEmpty(arrayName));
    if (elementSize == 0)
        elementSize = 1;
    if ((unsigned long long)newLength > SIZE_MAX / elementSize)
        reportRuntimeError(fileName, lineNumber, columnNumber,
                           "out of memory for %lld elements of array '%s'", newLength,
                           textOrEmpty(arrayName));
    void *storage = NULL;
    if (newLength > 0) {
        initializeOnce();
        storage = GC_MALLOC((size_t)newLength * elementSize);
        if (storage == NULL)
            reportRuntimeError(fileName, lineNumber, columnNumber,
                               "out of memory for %lld elements of array '%s'", newLength,
                               textOrEmpty(arrayName));
        long long kept = *lengthPointer < newLength ? *lengthPointer : newLength;
        if (*arrayPointer != NULL && kept > 0)
            memcpy(storage, *arrayPointer, (size_t)kept * elementSize);
    }
    /* The old storage is left to the collector: an array parameter of a running routine may
       still point into it. */
    *arrayPointer = storage;
    *lengthPointer = newLength;
}

void MorvaneRuntime_FreeArray(void **arrayPointer, long long *lengthPointer) {
    *arrayPointer = NULL;
    *lengthPointer = 0;
}

void MorvaneRuntime_AllocateArray(void **arrayPointer, size_t elementSize, long long *lengths,
                                  const long long *sizes, int rank, const char *arrayName,
                                  const char *fileName, int lineNumber, int columnNumber) {
    long long count = 1;
    for (int d = 0; d < rank; ++d) {
        if (sizes[d] < 0)
            reportRuntimeError(fileName, lineNumber, columnNumber,
                               "size %lld of array '%s' is negative", sizes[d],
                               textOrEmpty(arrayName));
    }
    for (int d = 0; d < rank && count > 0; ++d) {
        if (sizes[d] > 0 && count > LLONG_MAX / sizes[d])
            reportRuntimeError(fileName, lineNumber, columnNumber,
                               "out of memory for the elements of array '%s'",
                               textOrEmpty(arrayName));
        count *= sizes[d];
    }
    long long storedCount = 0;
    *arrayPointer = NULL;
    MorvaneRuntime_ResizeArray(arrayPointer, elementSize, &storedCount, count, arrayName, fileName,
                               lineNumber, columnNumber);
    memcpy(lengths, sizes, (size_t)rank * sizeof *lengths);
}

/* ---- Numbers ---- */

static long long clampToInteger(double value) {
    if (isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return LLONG_MAX;
    if (value < -9223372036854775808.0)
        return LLONG_MIN;
    return (long long)value;
}

double MorvaneRuntime_Min(double left, double right) {
    return right < left ? right : left;
}

double MorvaneRuntime_Max(double left, double right) {
    return right > left ? right : left;
}

double MorvaneRuntime_Lerp(double startValue, double endValue, double amount) {
    return startValue + (endValue - startValue) * amount;
}

/* Eased interpolation: starts and ends slowly along half a cosine wave. */
double MorvaneRuntime_Slerp(double startValue, double endValue, double amount) {
    const double pi = 3.14159265358979323846;
    return MorvaneRuntime_Lerp(startValue, endValue, (1.0 - cos(amount * pi)) / 2.0);
}

long long MorvaneRuntime_Floor(double value) {
    return clampToInteger(floor(value));
}

long long MorvaneRuntime_Ceil(double value) {
    return clampToInteger(ceil(value));
}

long long MorvaneRuntime_Round(double value) {
    return clampToInteger(round(value));
}

double MorvaneRuntime_Sqrt(double value) {
    return sqrt(value);
}

double MorvaneRuntime_Pow(double baseValue, double exponent) {
    return pow(baseValue, exponent);
}

extern long long MorvaneRuntime_DivideInteger(long long dividend, long long divisor,
                                              const char *fileName, int lineNumber,
                                              int columnNumber);
extern long long MorvaneRuntime_ModInteger(long long dividend, long long divisor,
                                           const char *fileName, int lineNumber, int columnNumber);

void MorvaneRuntime_FailDivisor(const char *fileName, int lineNumber, int columnNumber) {
    reportRuntimeError(fileName, lineNumber, columnNumber, "division by zero");
}

extern long long MorvaneRuntime_ExactSum(long long left, long long right);
extern long long MorvaneRuntime_ExactDifference(long long left, long long right);
extern long long MorvaneRuntime_ExactProduct(long long left, long long right);
extern long long MorvaneRuntime_ExactNegation(long long value);

/* ---- Random numbers: one SplitMix64 generator ---- */

static struct {
    unsigned long long seed;
    unsigned long long state;
} randomState;

static void seedRandom(unsigned long long seed) {
    randomState.seed = seed;
    randomState.state = seed;
}

static unsigned long long nextRandom(void) {
    initializeOnce();
    unsigned long long z = (randomState.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double MorvaneRuntime_RndDouble(void) {
    return (double)(nextRandom() >> 11) * 0x1.0p-53;
}

float MorvaneRuntime_RndFloat(void) {
    return (float)(nextRandom() >> 40) * 0x1.0p-24f;
}

double MorvaneRuntime_Rnd(double minValue, double maxValue) {
    double low = minValue < maxValue ? minValue : maxValue;
    double high = minValue < maxValue ? maxValue : minValue;
    double value = low + (high - low) * MorvaneRuntime_RndDouble();
    /* Rounding may reach the upper bound, which the range excludes. */
    return value < high || low == high ? value : nextafter(high, low);
}

long long MorvaneRuntime_Rand(long long minValue, long long maxValue) {
    long long low = minValue < maxValue ? minValue : maxValue;
    long long high = minValue < maxValue ? maxValue : minValue;
    unsigned long long span = (unsigned long long)high - (unsigned long long)low + 1u;
    if (span == 0)
        return (long long)nextRandom();
    /* Rejects the few values that would make the low results more likely. */
    unsigned long long threshold = (0u - span) % span;
    unsigned long long value;
    do
        value = nextRandom();
    while (value < threshold);
    return (long long)((unsigned long long)low + value % span);
}

void MorvaneRuntime_SeedRnd(long long seed) {
    initializeOnce();
    seedRandom((unsigned long long)seed);
}

long long MorvaneRuntime_RndSeed(void) {
    initializeOnce();
    return (long long)randomState.seed;
}

/* ---- Strings: UTF-8; positions and lengths count characters ---- */

/* A malformed byte counts as one character; it decodes to U+DC80 + its low bits so that case
   mapping writes it back unchanged. */
static size_t decodeCharacter(const char *text, uint32_t *codePoint) {
    const unsigned char *bytes = (const unsigned char *)text;
    unsigned char lead = bytes[0];
    size_t length;
    uint32_t value;
    uint32_t lowest;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        lowest = 0x10000;
    } else {
        *codePoint = 0xDC00u + lead;
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            *codePoint = 0xDC00u + lead;
            return 1;
        }
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *codePoint = 0xDC00u + lead;
        return 1;
    }
    *codePoint = value;
    return length;
}

static bool isEscapedByte(uint32_t codePoint) {
    return codePoint >= 0xDC80 && codePoint <= 0xDCFF;
}

static size_t encodedLength(uint32_t codePoint) {
    if (codePoint < 0x80 || isEscapedByte(codePoint))
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

static char *encodeCharacter(char *out, uint32_t codePoint) {
    if (isEscapedByte(codePoint)) {
        *out++ = (char)(codePoint - 0xDC00u);
    } else if (codePoint < 0x80) {
        *out++ = (char)codePoint;
    } else if (codePoint < 0x800) {
        *out++ = (char)(0xC0 | (codePoint >> 6));
        *out++ = (char)(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = (char)(0xE0 | (codePoint >> 12));
        *out++ = (char)(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = (char)(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = (char)(0xF0 | (codePoint >> 18));
        *out++ = (char)(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = (char)(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = (char)(0x80 | (codePoint & 0x3F));
    }
    return out;
}

/* Whether each of the first length bytes is a character of its own; one pass the compiler
   vectorises. */
static bool isAscii(const char *text, size_t length) {
    unsigned char bits = 0;
    for (size_t i = 0; i < length; ++i)
        bits |= (unsigned char)text[i];
    return bits < 0x80;
}

static long long characterCount(const char *text) {
    size_t length = strlen(text);
    if (isAscii(text, length))
        return (long long)length;
    long long count = 0;
    uint32_t codePoint;
    while (*text != '\0') {
        text += decodeCharacter(text, &codePoint);
        ++count;
    }
    return count;
}

/* The text after the first `characters` characters, or its end. */
static const char *skipCharacters(const char *text, long long characters) {
    uint32_t codePoint;
    for (long long i = 0; i < characters && *text != '\0'; ++i)
        text += decodeCharacter(text, &codePoint);
    return text;
}

static long long charactersBefore(const char *text, const char *position) {
    long long count = 0;
    uint32_t codePoint;
    while (text < position) {
        text += decodeCharacter(text, &codePoint);
        ++count;
    }
    return count;
}

/* Letters whose two cases are neighbours: `upperParity` is the low bit of the capitals. */
static const struct {
    uint32_t first;
    uint32_t last;
    uint32_t upperParity;
} casePairRanges[] = {
    {0x0100, 0x012F, 0}, {0x0132, 0x0137, 0}, {0x0139, 0x0148, 1}, {0x014A, 0x0177, 0},
    {0x0179, 0x017E, 1}, {0x0460, 0x0481, 0}, {0x048A, 0x04BF, 0}, {0x04C1, 0x04CE, 1},
    {0x04D0, 0x052F, 0}, {0x1E00, 0x1E95, 0}, {0x1EA0, 0x1EFF, 0},
};

/* Letters whose capitals form a run at a fixed distance from their small letters. */
static const struct {
    uint32_t upperFirst;
    uint32_t upperLast;
    uint32_t lowerFirst;
} caseOffsetRanges[] = {
    {0x0041, 0x005A, 0x0061}, {0x00C0, 0x00D6, 0x00E0}, {0x00D8, 0x00DE, 0x00F8},
    {0x0178, 0x0178, 0x00FF}, {0x0386, 0x0386, 0x03AC}, {0x0388, 0x038A, 0x03AD},
    {0x038C, 0x038C, 0x03CC}, {0x038E, 0x038F, 0x03CD}, {0x0391, 0x03A1, 0x03B1},
    {0x03A3, 0x03AB, 0x03C3}, {0x0400, 0x040F, 0x0450}, {0x0410, 0x042F, 0x0430},
};

static uint32_t toUpperCharacter(uint32_t c) {
    if (c < 0x61)
        return c;
    for (size_t i = 0; i < sizeof caseOffsetRanges / sizeof caseOffsetRanges[0]; ++i) {
        uint32_t lowerLast = caseOffsetRanges[i].lowerFirst +
                             (caseOffsetRanges[i].upperLast - caseOffsetRanges[i].upperFirst);
        if (c >= caseOffsetRanges[i].lowerFirst && c <= lowerLast)
            return c - caseOffsetRanges[i].lowerFirst + caseOffsetRanges[i].upperFirst;
    }
    if (c == 0x03C2) /* final sigma */
        return 0x03A3;
    for (size_t i = 0; i < sizeof casePairRanges / sizeof casePairRanges[0]; ++i) {
        if (c >= casePairRanges[i].first && c <= casePairRanges[i].last &&
            (c & 1u) != casePairRanges[i].upperParity)
            return c - 1;
    }
    return c;
}

static uint32_t toLowerCharacter(uint32_t c) {
    if (c < 0x41)
        return c;
    for (size_t i = 0; i < sizeof caseOffsetRanges / sizeof caseOffsetRanges[0]; ++i) {
        if (c >= caseOffsetRanges[i].upperFirst && c <= caseOffsetRanges[i].upperLast)
            return c - caseOffsetRanges[i].upperFirst + caseOffsetRanges[i].lowerFirst;
    }
    for (size_t i = 0; i < sizeof casePairRanges / sizeof casePairRanges[0]; ++i) {
        if (c >= casePairRanges[i].first && c <= casePairRanges[i].last &&
            (c & 1u) == casePairRanges[i].upperParity)
            return c + 1;
    }
    return c;
}

static const char *mapCharacters(const char *text, uint32_t (*map)(uint32_t)) {
    text = textOrEmpty(text);
    size_t length = 0;
    uint32_t codePoint;
    for (const char *p = text; *p != '\0';) {
        p += decodeCharacter(p, &codePoint);
        length += encodedLength(map(codePoint));
    }
    char *result = allocateText(length);
    char *out = result;
    for (const char *p = text; *p != '\0';) {
        p += decodeCharacter(p, &codePoint);
        out = encodeCharacter(out, map(codePoint));
    }
    return result;
}

static bool isWhiteSpaceCharacter(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

static const char *skipWhiteSpace(const char *text) {
    uint32_t codePoint;
    for (;;) {
        size_t length = decodeCharacter(text, &codePoint);
        if (*text == '\0' || !isWhiteSpaceCharacter(codePoint))
            return text;
        text += length;
    }
}

const char *MorvaneRuntime_Concat(const char *left, const char *right) {
    left = textOrEmpty(left);
    right = textOrEmpty(right);
    size_t leftLength = strlen(left);
    size_t rightLength = strlen(right);
    char *result = allocateText(leftLength + rightLength);
    memcpy(result, left, leftLength);
    memcpy(result + leftLength, right, rightLength);
    return result;
}

bool MorvaneRuntime_StringEquals(const char *left, const char *right) {
    return strcmp(textOrEmpty(left), textOrEmpty(right)) == 0;
}

/* Byte order of UTF-8 is code point order. */
long long MorvaneRuntime_StringCompare(const char *left, const char *right) {
    int order = strcmp(textOrEmpty(left), textOrEmpty(right));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

static const char *integerText(long long value) {
    static const char twoDigits[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    char buffer[24];
    char *end = buffer + sizeof buffer;
    char *start = end;
    unsigned long long magnitude =
        value < 0 ? 0u - (unsigned long long)value : (unsigned long long)value;
    /* Two digits a step: a number's text is what Str makes most. */
    while (magnitude >= 100u) {
        const char *pair = twoDigits + 2 * (magnitude % 100u);
        magnitude /= 100u;
        *--start = pair[1];
        *--start = pair[0];
    }
    if (magnitude >= 10u) {
        *--start = twoDigits[2 * magnitude + 1];
        *--start = twoDigits[2 * magnitude];
    } else {
        *--start = (char)('0' + magnitude);
    }
    if (value < 0)
        *--start = '-';
    return copyText(start, (size_t)(end - start));
}

const char *MorvaneRuntime_Str(double value) {
    /* Whole values first, the text of every Integer among them. */
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
        (double)(long long)value == value)
        return integerText((long long)value);
    if (isnan(value))
        return "NaN";
    if (isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    /* The shortest form that reads back as the same value. */
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (strtod(buffer, NULL) == value)
            break;
    }
    return copyText(buffer, strlen(buffer));
}

long long MorvaneRuntime_StringLen(const char *text) {
    return characterCount(textOrEmpty(text));
}

long long MorvaneRuntime_Asc(const char *text, long long offset) {
    if (offset < 0)
        return -1;
    const char *position = skipCharacters(textOrEmpty(text), offset);
    if (*position == '\0')
        return -1;
    uint32_t codePoint;
    decodeCharacter(position, &codePoint);
    return isEscapedByte(codePoint) ? 0xFFFD : (long long)codePoint;
}

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/* The length of the decimal number at the start of text ([sign] digits [. digits] [exponent]),
   0 when there is none. */
static size_t decimalNumberLength(const char *text) {
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    size_t digits = 0;
    for (; isDigit(text[i]); ++i)
        ++digits;
    if (text[i] == '.') {
        size_t point = i++;
        size_t fraction = 0;
        for (; isDigit(text[i]); ++i)
            ++fraction;
        if (fraction == 0)
            i = point + (digits > 0 ? 1 : 0);
        digits += fraction;
    }
    if (digits == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t exponent = i + 1;
        if (text[exponent] == '+' || text[exponent] == '-')
            ++exponent;
        if (isDigit(text[exponent])) {
            i = exponent;
            while (isDigit(text[i]))
                ++i;
        }
    }
    return i;
}

double MorvaneRuntime_ToDouble(const char *text) {
    const char *start = skipWhiteSpace(textOrEmpty(text));
    size_t length = decimalNumberLength(start);
    if (length == 0)
        return 0.0;
    char buffer[128];
    if (length < sizeof buffer) {
        memcpy(buffer, start, length);
        buffer[length] = '\0';
        return strtod(buffer, NULL);
    }
    return strtod(copyText(start, length), NULL);
}

float MorvaneRuntime_ToFloat(const char *text) {
    return (float)MorvaneRuntime_ToDouble(text);
}

long long MorvaneRuntime_ToInt(const char *text) {
    const char *p = skipWhiteSpace(textOrEmpty(text));
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1u : LLONG_MAX;
    for (; isDigit(*p); ++p) {
        unsigned digit = (unsigned)(*p - '0');
        magnitude = magnitude > (limit - digit) / 10u ? limit : magnitude * 10u + digit;
    }
    return negative ? (long long)(0u - magnitude) : (long long)magnitude;
}

bool MorvaneRuntime_ToBoolean(const char *text) {
    const char *trimmed = MorvaneRuntime_Trim(text);
    if (MorvaneRuntime_StringEquals(MorvaneRuntime_Lower(trimmed), "true"))
        return true;
    return MorvaneRuntime_ToDouble(trimmed) != 0.0;
}

const char *MorvaneRuntime_Left(const char *text, long long length) {
    text = textOrEmpty(text);
    if (length <= 0)
        return "";
    return copyText(text, (size_t)(skipCharacters(text, length) - text));
}

/* Strings are never changed, so the last characters of one are returned in place. */
const char *MorvaneRuntime_Right(const char *text, long long length) {
    text = textOrEmpty(text);
    if (length <= 0)
        return "";
    size_t bytes = strlen(text);
    if (isAscii(text, bytes))
        return (long long)bytes <= length ? text : text + bytes - (size_t)length;
    long long count = characterCount(text);
    return length >= count ? text : skipCharacters(text, count - length);
}

const char *MorvaneRuntime_Mid(const char *text, long long offset, long long characters) {
    text = textOrEmpty(text);
    if (characters <= 0)
        return "";
    const char *start = skipCharacters(text, offset > 0 ? offset : 0);
    return copyText(start, (size_t)(skipCharacters(start, characters) - start));
}

const char *MorvaneRuntime_Replace(const char *text, const char *find, const char *replaceWith) {
    text = textOrEmpty(text);
    find = textOrEmpty(find);
    replaceWith = textOrEmpty(replaceWith);
    size_t findLength = strlen(find);
    if (findLength == 0)
        return text;
    size_t replaceLength = strlen(replaceWith);
    size_t occurrences = 0;
    for (const char *p = strstr(text, find); p != NULL; p = strstr(p + findLength, find))
        ++occurrences;
    if (occurrences == 0)
        return text;
    size_t textLength = strlen(text);
    char *result =
        allocateText(textLength - occurrences * findLength + occurrences * replaceLength);
    char *out = result;
    const char *rest = text;
    for (const char *p = strstr(rest, find); p != NULL; p = strstr(rest, find)) {
        memcpy(out, rest, (size_t)(p - rest));
        out += p - rest;
        memcpy(out, replaceWith, replaceLength);
        out += replaceLength;
        rest = p + findLength;
    }
    memcpy(out, rest, strlen(rest));
    return result;
}

long long MorvaneRuntime_Instr(const char *text, const char *searchFor, long long offset) {
    text = textOrEmpty(text);
    const char *start = skipCharacters(text, offset > 0 ? offset : 0);
    const char *found = strstr(start, textOrEmpty(searchFor));
    return found != NULL ? charactersBefore(text, found) : -1;
}

long long MorvaneRuntime_StrPos(const char *text, const char *searchFor, bool caseSensitive) {
    if (caseSensitive)
        return MorvaneRuntime_Instr(text, searchFor, 0);
    /* Case mapping keeps one character per character, so positions in the mapped texts hold. */
    return MorvaneRuntime_Instr(MorvaneRuntime_Lower(text), MorvaneRuntime_Lower(searchFor), 0);
}

long long MorvaneRuntime_ChrPos(const char *text, const char *character, bool caseSensitive) {
    character = textOrEmpty(character);
    if (*character == '\0')
        return -1;
    uint32_t wanted;
    decodeCharacter(character, &wanted);
    if (!caseSensitive)
        wanted = toLowerCharacter(wanted);
    long long position = 0;
    uint32_t codePoint;
    for (const char *p = textOrEmpty(text); *p != '\0'; ++position) {
        p += decodeCharacter(p, &codePoint);
        if ((caseSensitive ? codePoint : toLowerCharacter(codePoint)) == wanted)
            return position;
    }
    return -1;
}

const char *MorvaneRuntime_Upper(const char *text) {
    return mapCharacters(text, toUpperCharacter);
}

const char *MorvaneRuntime_Lower(const char *text) {
    return mapCharacters(text, toLowerCharacter);
}

const char *MorvaneRuntime_Trim(const char *text) {
    const char *start = skipWhiteSpace(textOrEmpty(text));
    const char *end = start;
    uint32_t codePoint;
    for (const char *p = start; *p != '\0';) {
        p += decodeCharacter(p, &codePoint);
        if (!isWhiteSpaceCharacter(codePoint))
            end = p;
    }
    return copyText(start, (size_t)(end - start));
}
