/*
 * Tests identifiers against two fixed sets, one of C words and basic header names and one of
 * library names, each built on first use and kept until the program ends. The keyword test also
 * matches whole families of names by prefix, while the library test knows exact names only. The
 * two sets answer separately: size_t is found only by the first and memcpy only by the second, so
 * a caller that wants to avoid both kinds has to ask both.
 */
#include "CReservedNames.h"

#include <QSet>
#include <QString>

#include <initializer_list>

namespace Morvane {

namespace {

// Room for all names is reserved up front, so filling the set does not rehash it. A name listed
// twice is stored once. The text is read as Latin-1, so entries should stay plain ASCII.
QSet<QString> nameSet(std::initializer_list<const char *> names) {
    QSet<QString> set;
    set.reserve(qsizetype(names.size()));
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

const QSet<QString> &keywords() {
    // A local static is initialized once, on the first call, even when several threads arrive
    // together. The returned reference stays valid for later calls without building the set again.
    static const QSet<QString> names = nameSet({
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
        "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
        "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch",
        "typedef", "union", "unsigned", "void", "volatile", "while", "_Alignas", "_Alignof",
        "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
        "_Thread_local", "alignas", "alignof", "bool", "constexpr", "false", "nullptr",
        "static_assert", "thread_local", "true", "typeof", "typeof_unqual", "asm", "__asm__",
        // Macros and types of the headers every unit includes.
        "NULL", "offsetof", "size_t", "ptrdiff_t", "wchar_t", "max_align_t", "nullptr_t",
        "__bool_true_false_are_defined",
    });
    return names;
}

const QSet<QString> &libraryNames() {
    // MorvaneProgram_Main needs its own entry because none of the prefixes in hasRuntimePrefix
    // matches it.
    static const QSet<QString> names = nameSet({
        // Program entry points.
        "main", "WinMain", "wmain", "MorvaneProgram_Main",
        // assert.h, ctype.h, errno.h, locale.h, setjmp.h, signal.h.
        "assert", "isalnum", "isalpha", "isblank", "iscntrl", "isdigit", "isgraph", "islower",
        "isprint", "ispunct", "isspace", "isupper", "isxdigit", "tolower", "toupper", "errno",
        "setlocale", "localeconv", "setjmp", "longjmp", "jmp_buf", "signal", "raise",
        // math.h.
        "acos", "asin", "atan", "atan2", "cos", "sin", "tan", "acosh", "asinh", "atanh", "cosh",
        "sinh", "tanh", "exp", "exp2", "expm1", "frexp", "ilogb", "ldexp", "log", "log10",
        "log1p", "log2", "logb", "modf", "scalbn", "scalbln", "cbrt", "fabs", "hypot", "pow",
        "sqrt", "erf", "erfc", "lgamma", "tgamma", "ceil", "floor", "nearbyint", "rint", "lrint",
        "llrint", "round", "lround", "llround", "trunc", "fmod", "remainder", "remquo",
        "copysign", "nan", "nextafter", "nexttoward", "fdim", "fmax", "fmin", "fma", "isnan",
        "isinf", "isfinite", "isnormal", "signbit", "fpclassify", "sinf", "cosf", "sqrtf",
        "powf", "fabsf", "floorf", "ceilf", "roundf", "expf", "logf", "atan2f", "fmodf",
        // stdio.h.
        "remove", "rename", "tmpfile", "tmpnam", "fclose", "fflush", "fopen", "freopen",
        "setbuf", "setvbuf", "fprintf", "fscanf", "printf", "scanf", "snprintf", "sprintf",
        "sscanf", "vfprintf", "vfscanf", "vprintf", "vscanf", "vsnprintf", "vsprintf", "vsscanf",
        "fgetc", "fgets", "fputc", "fputs", "getc", "getchar", "gets", "putc", "putchar", "puts",
        "ungetc", "fread", "fwrite", "fgetpos", "fseek", "fsetpos", "ftell", "rewind",
        "clearerr", "feof", "ferror", "perror", "stdin", "stdout", "stderr", "FILE", "EOF",
        "fpos_t",
        // stdlib.h.
        "atof", "atoi", "atol", "atoll", "strtod", "strtof", "strtold", "strtol", "strtoll",
        "strtoul", "strtoull", "rand", "srand", "aligned_alloc", "calloc", "free", "malloc",
        "realloc", "abort", "atexit", "at_quick_exit", "exit", "_Exit", "getenv", "quick_exit",
        "system", "bsearch", "qsort", "abs", "labs", "llabs", "div", "ldiv", "lldiv", "mblen",
        "mbtowc", "wctomb", "mbstowcs", "wcstombs", "div_t", "ldiv_t", "lldiv_t",
        "EXIT_SUCCESS", "EXIT_FAILURE", "RAND_MAX",
        // string.h.
        "memcpy", "memmove", "strcpy", "strncpy", "strcat", "strncat", "memcmp", "strcmp",
        "strcoll", "strncmp", "strxfrm", "memchr", "strchr", "strcspn", "strpbrk", "strrchr",
        "strspn", "strstr", "strtok", "memset", "strerror", "strlen", "strdup", "strndup",
        // time.h.
        "clock", "difftime", "mktime", "time", "asctime", "ctime", "gmtime", "localtime",
        "strftime", "timespec_get", "clock_t", "time_t", "CLOCKS_PER_SEC",
        // stdint.h types.
        "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t",
        "uint64_t", "intptr_t", "uintptr_t", "intmax_t", "uintmax_t",
    });
    return names;
}

// The comparison is case-sensitive, so MORVANE_ has to be listed beside the mixed-case prefixes.
// MorvaneDebug has no closing underscore and therefore also matches longer words such as
// MorvaneDebugger. Two leading underscores are reserved by C for the implementation; words with a
// single one, such as _Bool, are matched only through the keyword set.
bool hasRuntimePrefix(QStringView identifier) {
    return identifier.startsWith(u"MorvaneRuntime_") || identifier.startsWith(u"MorvaneDebug") ||
           identifier.startsWith(u"MORVANE_") || identifier.startsWith(u"__");
}

} // namespace

// The set is asked first and the prefixes only when it has no match. The view is copied into a
// QString because the set is keyed by that type. While is not matched although while is, and an
// empty identifier gives false.
bool isCKeyword(QStringView identifier) {
    return keywords().contains(identifier.toString()) || hasRuntimePrefix(identifier);
}

// No prefix is checked here, so a name starting with MorvaneRuntime_ gives false unless it is
// listed itself.
bool isCLibraryName(QStringView identifier) {
    return libraryNames().contains(identifier.toString());
}

} // namespace Morvane
