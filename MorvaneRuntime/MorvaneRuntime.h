/* Morvane runtime library: the C interface between generated programs and the runtime. */
#ifndef MORVANE_RUNTIME_H
#define MORVANE_RUNTIME_H

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The runtime's functions that end the program; a call of one is never on a fast path. */
#define MORVANE_RUNTIME_NO_RETURN __attribute__((noreturn, cold))

/* Key codes, blend and scale modes, joystick buttons and axes: programs use them as integers. */
enum MorvaneScancode {
    /* Backspace, Tab and Enter have the same numbers as their ASCII control codes. */
    KEY_BACKSPACE = 0x08,
    KEY_TAB = 0x09,
    KEY_ENTER = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CTRL = 0x11,
    KEY_ALT = 0x12,
    KEY_PAUSE = 0x13,
    KEY_CAPSLOCK = 0x14,
    KEY_ESC = 0x01,
    KEY_SPACE = 0x20,
    KEY_PAGEUP = 0x21,
    KEY_PAGEDOWN = 0x22,
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    /* The arrows are numbered left, up, right, down, so opposite directions differ by 2: KEY_LEFT
       is 0x25 and KEY_RIGHT 0x27. */
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_PRINTSCREEN = 0x2C,
    KEY_INSERT = 0x2D,
    KEY_DELETE = 0x2E,
    /* The digits equal their ASCII codes, so the key of digit n is KEY_0 + n: for 7 that is 0x30 +
       7 = 0x37. */
    KEY_0 = 0x30,
    KEY_1 = 0x31,
    KEY_2 = 0x32,
    KEY_3 = 0x33,
    KEY_4 = 0x34,
    KEY_5 = 0x35,
    KEY_6 = 0x36,
    KEY_7 = 0x37,
    KEY_8 = 0x38,
    KEY_9 = 0x39,
    /* The letters equal the ASCII codes of the capitals, in one run up to KEY_A + 25 = 0x5A. A
       small letter's code is a different key: "a" is 0x61, which is KEY_NUMPAD_1 here. */
    KEY_A = 0x41,
    KEY_B = 0x42,
    KEY_C = 0x43,
    KEY_D = 0x44,
    KEY_E = 0x45,
    KEY_F = 0x46,
    KEY_G = 0x47,
    KEY_H = 0x48,
    KEY_I = 0x49,
    KEY_J = 0x4A,
    KEY_K = 0x4B,
    KEY_L = 0x4C,
    KEY_M = 0x4D,
    KEY_N = 0x4E,
    KEY_O = 0x4F,
    KEY_P = 0x50,
    KEY_Q = 0x51,
    KEY_R = 0x52,
    KEY_S = 0x53,
    KEY_T = 0x54,
    KEY_U = 0x55,
    KEY_V = 0x56,
    KEY_W = 0x57,
    KEY_X = 0x58,
    KEY_Y = 0x59,
    KEY_Z = 0x5A,
    KEY_LEFT_WIN = 0x5B,
    KEY_RIGHT_WIN = 0x5C,
    KEY_APPS = 0x5D,
    /* The keypad digits have codes apart from the upper row, so a program that accepts both has to
       test both: 7 is KEY_7 (0x37) or KEY_NUMPAD_7 (0x67). */
    KEY_NUMPAD_0 = 0x60,
    KEY_NUMPAD_1 = 0x61,
    KEY_NUMPAD_2 = 0x62,
    KEY_NUMPAD_3 = 0x63,
    KEY_NUMPAD_4 = 0x64,
    KEY_NUMPAD_5 = 0x65,
    KEY_NUMPAD_6 = 0x66,
    KEY_NUMPAD_7 = 0x67,
    KEY_NUMPAD_8 = 0x68,
    KEY_NUMPAD_9 = 0x69,
    KEY_NUMPAD_MULTIPLY = 0x6A,
    KEY_NUMPAD_ADD = 0x6B,
    KEY_NUMPAD_SEPARATOR = 0x6C,
    KEY_NUMPAD_SUBTRACT = 0x6D,
    KEY_NUMPAD_DECIMAL = 0x6E,
    KEY_NUMPAD_DIVIDE = 0x6F,
    /* The function keys form one run, so key Fn is KEY_F1 + n - 1: F12 is 0x70 + 11 = 0x7B. */
    KEY_F1 = 0x70,
    KEY_F2 = 0x71,
    KEY_F3 = 0x72,
    KEY_F4 = 0x73,
    KEY_F5 = 0x74,
    KEY_F6 = 0x75,
    KEY_F7 = 0x76,
    KEY_F8 = 0x77,
    KEY_F9 = 0x78,
    KEY_F10 = 0x79,
    KEY_F11 = 0x7A,
    KEY_F12 = 0x7B,
    KEY_NUMLOCK = 0x90,
    KEY_SCROLLLOCK = 0x91,
    /* The left and right keys are numbered apart from KEY_SHIFT, KEY_CTRL and KEY_ALT; in each
       pair the right key is the left one plus 1. */
    KEY_LEFT_SHIFT = 0xA0,
    KEY_RIGHT_SHIFT = 0xA1,
    KEY_LEFT_CTRL = 0xA2,
    KEY_RIGHT_CTRL = 0xA3,
    KEY_LEFT_ALT = 0xA4,
    KEY_RIGHT_ALT = 0xA5,
    /* The punctuation keys lie above the ASCII range, so unlike digits and letters they cannot be
       tested by character: ";" is 0x3B, its key 0xBA. */
    KEY_SEMICOLON = 0xBA,
    KEY_EQUALS = 0xBB,
    KEY_COMMA = 0xBC,
    KEY_MINUS = 0xBD,
    KEY_PERIOD = 0xBE,
    KEY_SLASH = 0xBF,
    KEY_BACKTICK = 0xC0,
    KEY_LEFT_BRACKET = 0xDB,
    KEY_BACKSLASH = 0xDC,
    KEY_RIGHT_BRACKET = 0xDD,
    KEY_APOSTROPHE = 0xDE,
};

/* The functions that set a blend mode take a plain integer, so the compiler does not notice a
   constant of another family: BLEND_ADDITIVE and SCALE_NEAREST are both 1. */
enum MorvaneBlendMode {
    BLEND_ALPHA = 0,
    BLEND_ADDITIVE = 1,
};

/* For the mode argument of the default, image and sprite scale mode functions. */
enum MorvaneScaleMode {
    SCALE_LINEAR = 0,
    SCALE_NEAREST = 1,
};

/* The numbers agree with SDL's SDL_GameControllerButton, the library the Linux runtime is built
   on; renumbering an entry would break that match as well as programs already built with the old
   value. */
enum MorvaneJoyButton {
    JOY_BUTTON_A = 0,
    JOY_BUTTON_B = 1,
    JOY_BUTTON_X = 2,
    JOY_BUTTON_Y = 3,
    JOY_BUTTON_BACK = 4,
    JOY_BUTTON_GUIDE = 5,
    JOY_BUTTON_START = 6,
    JOY_BUTTON_LEFT_STICK = 7,
    JOY_BUTTON_RIGHT_STICK = 8,
    JOY_BUTTON_LEFT_SHOULDER = 9,
    JOY_BUTTON_RIGHT_SHOULDER = 10,
    JOY_BUTTON_DPAD_UP = 11,
    JOY_BUTTON_DPAD_DOWN = 12,
    JOY_BUTTON_DPAD_LEFT = 13,
    JOY_BUTTON_DPAD_RIGHT = 14,
};

/* The numbers agree with SDL's SDL_GameControllerAxis. They overlap the button numbers,
   JOY_AXIS_LEFT_TRIGGER and JOY_BUTTON_BACK both being 4, so an axis and a button must not be
   mixed up in a call. */
enum MorvaneJoyAxis {
    JOY_AXIS_LEFT_X = 0,
    JOY_AXIS_LEFT_Y = 1,
    JOY_AXIS_RIGHT_X = 2,
    JOY_AXIS_RIGHT_Y = 3,
    JOY_AXIS_LEFT_TRIGGER = 4,
    JOY_AXIS_RIGHT_TRIGGER = 5,
};

/* Debugger descriptors: generated code describes every type's fields with these. */
typedef enum MorvaneDebugValueType {
    /* The kinds start at 1, so a zeroed descriptor names none of them. They have to stay below
       0x100, where the array flag begins. */
    MORVANE_DEBUG_VALUE_BOOLEAN = 1,
    MORVANE_DEBUG_VALUE_DOUBLE = 2,
    MORVANE_DEBUG_VALUE_FLOAT = 3,
    MORVANE_DEBUG_VALUE_INTEGER = 4,
    MORVANE_DEBUG_VALUE_STRING = 5,
    MORVANE_DEBUG_VALUE_OBJECT = 6
} MorvaneDebugValueType;

/* Or-ed into a field descriptor's value kind when the field is an array of that kind, so the
   debugger never reads an array pointer as one value or one object. */
#define MORVANE_DEBUG_VALUE_ARRAY_FLAG 0x100
/* Takes the flag off again: an array of integers is stored as 4 | 0x100 = 0x104, and 0x104 & 0xFF
   gives back 4. */
#define MORVANE_DEBUG_VALUE_KIND_MASK 0xFF

/* Declared ahead because the two descriptors refer to each other: a type lists its fields, and a
   field that is an object names its type. A type with a field of its own type, such as a list
   node, simply points back at itself. */
typedef struct MorvaneDebugTypeDescriptor MorvaneDebugTypeDescriptor;

/* Describes one field so that the debugger can read it from raw memory: the offset leads from the
   object's address to the field, and the type tells how to interpret the bytes there. */
typedef struct MorvaneDebugFieldDescriptor {
    const char *name;
    /* May carry the array flag, so it has to be masked before it is compared with one of the
       enumerators. */
    MorvaneDebugValueType type;
    size_t offset;
    /* Lets a reader go on from an object field to the fields of the object it points at. */
    const MorvaneDebugTypeDescriptor *objectType;
} MorvaneDebugFieldDescriptor;

/* The field list has no end marker; fieldCount alone bounds it, so the two must be changed
   together. */
struct MorvaneDebugTypeDescriptor {
    const char *name;
    const MorvaneDebugFieldDescriptor *fields;
    size_t fieldCount;
};

/* Generated code declares its top-level arrays of numbers through this, which puts them in a
   section of their own: they hold no pointers, so the collector leaves that section unread. */
#ifdef __ELF__
#define MORVANE_RUNTIME_POINTER_FREE(declaration)                                                  \
    _Pragma("clang section bss=\"morvane_pointer_free\"")                                          \
        declaration _Pragma("clang section bss=\"\"")
#else
/* On targets without ELF the declaration passes through unchanged, so the array is declared like
   any other variable and gets no section of its own. */
#define MORVANE_RUNTIME_POINTER_FREE(declaration) declaration
#endif

/* Map data returned by LoadTiledMap, laid out like the structures of user types: each array is a
   pointer followed by its length. */
typedef struct TiledProperty {
    const char *Name;
    const char *Type;
    /* Text whatever Type says, so a number has to be converted before it is used, for example by
       MorvaneRuntime_ToInt. */
    const char *Value;
} TiledProperty;

/* Positions and sizes are whole numbers in this structure, while the handle functions further
   below return them as doubles. */
typedef struct TiledObject {
    long long Id;
    bool Visible;
    const char *Name;
    const char *Type;
    long long X;
    long long Y;
    long long Width;
    long long Height;
    /* The elements are pointers to structures, so an element can be null and each one is an object
       of its own. The length must stay directly behind the pointer, because the layout follows
       that of user types. */
    TiledProperty **Properties;
    long long __morvane_len_Properties;
    /* A plain field, separate from the length that belongs to the array above. */
    long long PropertyCount;
} TiledObject;

/* One structure serves layers of tiles and layers of objects, so it has room for both arrays; Type
   names the sort of layer. */
typedef struct TiledLayer {
    const char *Name;
    const char *Type;
    long long Width;
    long long Height;
    /* One flat array of numbers, although a layer is a grid; the other arrays of these structures
       hold pointers. */
    long long *Tiles;
    long long __morvane_len_Tiles;
    long long TileCount;
    TiledObject **Objects;
    long long __morvane_len_Objects;
    long long ObjectCount;
    TiledProperty **Properties;
    long long __morvane_len_Properties;
    long long PropertyCount;
} TiledLayer;

typedef struct TiledTileset {
    const char *Name;
    const char *Type;
    /* Tiled numbers tiles across all tilesets of a map, and this is the number of the set's first
       tile. Subtracting it gives the tile's place within the set: with FirstGid 101, tile 105 is
       105 - 101 = 4, the fifth tile. */
    long long FirstGid;
    long long TileCount;
    long long TileWidth;
    long long TileHeight;
    TiledProperty **Properties;
    long long __morvane_len_Properties;
    long long PropertyCount;
} TiledTileset;

/* The root of a loaded map, from which layers, tilesets and properties are reached. In Tiled's
   format the map size counts tiles and the tile size pixels, so an orthogonal map 40 tiles wide
   with tiles of 32 pixels spans 40 * 32 = 1280 pixels. */
typedef struct TiledMap {
    long long Width;
    long long Height;
    long long TileWidth;
    long long TileHeight;
    const char *Type;
    const char *Orientation;
    /* Tiled stores the tiles of an infinite map in chunks. These structures have no field for
       chunks; the handle functions further below give access to them. */
    bool Infinite;
    TiledLayer **Layers;
    long long __morvane_len_Layers;
    long long LayerCount;
    TiledTileset **Tilesets;
    long long __morvane_len_Tilesets;
    long long TilesetCount;
    TiledProperty **Properties;
    long long __morvane_len_Properties;
    long long PropertyCount;
} TiledMap;

/* Program life cycle and process termination. */
void MorvaneRuntime_Initialize(void);
void MorvaneRuntime_Finalize(void);
/* Not declared with MORVANE_RUNTIME_NO_RETURN, so the compiler takes the code behind a call as
   reachable; a caller that must return a value still needs a return statement there. */
void MorvaneRuntime_Exit(int exitCode);
/* Takes the code in the 64-bit type that generated programs use for integers, where
   MorvaneRuntime_Exit takes a C int. */
void MorvaneRuntime_Terminate(long long exitCode);

/* Debugger frames and variable registration. */
void MorvaneRuntime_DebugStatement(const char *fileName, int lineNumber, int columnNumber);
/* Frames are meant to nest like the calls they stand for, so each way out of a routine, an early
   return included, needs its MorvaneRuntime_DebugPopFrame. */
void MorvaneRuntime_DebugPushFrame(void);
void MorvaneRuntime_DebugPopFrame(void);
/* Registration takes the variable's address and not its value, so that a later stop can read what
   the variable holds then. The storage has to outlive the registration, which means a local must
   be unregistered before its scope ends. */
void MorvaneRuntime_DebugRegisterBoolean(const char *name, const bool *valuePointer);
void MorvaneRuntime_DebugRegisterInteger(const char *name, const long long *valuePointer);
void MorvaneRuntime_DebugRegisterFloat(const char *name, const float *valuePointer);
void MorvaneRuntime_DebugRegisterDouble(const char *name, const double *valuePointer);
/* A string variable is itself a pointer, so its address is a pointer to a pointer. Passing the
   string alone would show the old text after the variable is assigned another. */
void MorvaneRuntime_DebugRegisterString(const char *name, const char *const *valuePointer);
/* The debugger needs the descriptor because a void pointer says nothing about the fields behind
   it. */
void MorvaneRuntime_DebugRegisterObject(const char *name, void *const *valuePointer,
                                        const MorvaneDebugTypeDescriptor *typeDescriptor);
/* Receives a count and no names, so the caller has to know how many variables the scope it leaves
   has registered. */
void MorvaneRuntime_DebugUnregisterVariables(int count);

/* Object and array allocation, validation and release. */
void *MorvaneRuntime_AllocateObject(size_t size);
/* The checks are inline, so a program needs no call while they pass: the failing case is a cold
   call that ends the program, and the compiler drops a check that a loop's bounds already make. */
MORVANE_RUNTIME_NO_RETURN void MorvaneRuntime_FailRequireObject(const char *typeName,
                                                                const char *fileName,
                                                                int lineNumber, int columnNumber);
/* Gets the index as a signed number, so an error can speak of -1 instead of the huge unsigned
   value that the comparison works with. */
MORVANE_RUNTIME_NO_RETURN void MorvaneRuntime_FailCheckArrayIndex(long long index, long long length,
                                                                  const char *arrayName,
                                                                  long long dimension,
                                                                  const char *fileName,
                                                                  int lineNumber, int columnNumber);
/* Apart from the index failure because the number at fault is a dimension's, held against the
   array's rank and not against a length. */
MORVANE_RUNTIME_NO_RETURN void
MorvaneRuntime_FailCheckArrayDimension(long long dimension, long long rank, const char *arrayName,
                                       const char *fileName, int lineNumber, int columnNumber);
/* Hands the pointer back so that the check can stand inside an expression, right where the object
   is used. Compiled as C99 or later, a plain inline definition emits no external symbol, so one
   translation unit has to declare the function extern for the calls that are not inlined. The same
   holds for the other inline functions here. */
inline void *MorvaneRuntime_RequireObject(void *objectPointer, const char *typeName,
                                          const char *fileName, int lineNumber, int columnNumber) {
    /* Compares with null and nothing else; it cannot tell whether the storage behind another
       pointer is still in use. */
    if (objectPointer == NULL)
        MorvaneRuntime_FailRequireObject(typeName, fileName, lineNumber, columnNumber);
    return objectPointer;
}
/* Takes the address of the variable, which a callee needs if it is to change the caller's pointer
   and not just a copy of it. */
void MorvaneRuntime_FreeObject(void **objectPointer, const char *typeName, const char *fileName,
                               int lineNumber, int columnNumber);
/* A length is never negative, so one unsigned comparison tests both ends. */
inline long long MorvaneRuntime_CheckArrayIndex(long long index, long long length,
                                                const char *arrayName, long long dimension,
                                                const char *fileName, int lineNumber,
                                                int columnNumber) {
    /* Index -1 turns into 18446744073709551615 and so exceeds any length. With length 5, index 4
       passes and 5 fails; with length 0, no index passes. */
    if ((unsigned long long)index >= (unsigned long long)length)
        MorvaneRuntime_FailCheckArrayIndex(index, length, arrayName, dimension, fileName,
                                           lineNumber, columnNumber);
    /* Returning the index lets the call stand between the brackets of the access it guards. */
    return index;
}
inline long long MorvaneRuntime_CheckArrayDimension(long long dimension, long long rank,
                                                    const char *arrayName, const char *fileName,
                                                    int lineNumber, int columnNumber) {
    /* The same unsigned test on a dimension number, which counts from 0: rank 2 admits 0 and 1,
       while 2 and -1 end the program. */
    if ((unsigned long long)dimension >= (unsigned long long)rank)
        MorvaneRuntime_FailCheckArrayDimension(dimension, rank, arrayName, fileName, lineNumber,
                                               columnNumber);
    return dimension;
}
/* Pointer and length are both passed by address because they have to change together: a length
   larger than the new storage would let MorvaneRuntime_CheckArrayIndex pass an index beyond its
   end. */
void MorvaneRuntime_ResizeArray(void **arrayPointer, size_t elementSize, long long *lengthPointer,
                                long long newLength, const char *arrayName, const char *fileName,
                                int lineNumber, int columnNumber);
/* Has no location parameters, unlike the resize, so an error inside it could only name the current
   statement. */
void MorvaneRuntime_FreeArray(void **arrayPointer, long long *lengthPointer);
/* Fresh zeroed storage for a multi-dimensional array sized when its Dim runs: the sizes, one per
   dimension, are checked and kept in lengths, which the index checks read. */
void MorvaneRuntime_AllocateArray(void **arrayPointer, size_t elementSize, long long *lengths,
                                  const long long *sizes, int rank, const char *arrayName,
                                  const char *fileName, int lineNumber, int columnNumber);

/* Numeric helpers. */
double MorvaneRuntime_Min(double left, double right);
/* The operands arrive as doubles, so integers beyond 2^53 may be rounded on the way in:
   9007199254740993 becomes 9007199254740992. */
double MorvaneRuntime_Max(double left, double right);
double MorvaneRuntime_Lerp(double startValue, double endValue, double amount);
double MorvaneRuntime_Slerp(double startValue, double endValue, double amount);
/* Returns an integer where C's floor returns a double, so a value outside the range of long long
   has no exact answer. */
long long MorvaneRuntime_Floor(double value);
long long MorvaneRuntime_Ceil(double value);
long long MorvaneRuntime_Round(double value);
double MorvaneRuntime_Sqrt(double value);
double MorvaneRuntime_Pow(double baseValue, double exponent);

/* Integer division and remainder: a zero divisor is a runtime error at the given position. The
   one quotient that overflows, the smallest integer divided by -1, wraps like + - * do instead of
   trapping. */
MORVANE_RUNTIME_NO_RETURN void MorvaneRuntime_FailDivisor(const char *fileName, int lineNumber,
                                                          int columnNumber);
inline long long MorvaneRuntime_DivideInteger(long long dividend, long long divisor,
                                              const char *fileName, int lineNumber,
                                              int columnNumber) {
    /* The zero test has to come before the division, since dividing by zero is undefined in C and
       traps on many processors. */
    if (divisor == 0)
        MorvaneRuntime_FailDivisor(fileName, lineNumber, columnNumber);
    /* Negates in unsigned arithmetic, which wraps by definition. A dividend of 7 gives 2^64 - 7,
       which converts back to -7; the smallest integer gives itself, where the signed division
       would overflow. */
    if (divisor == -1)
        return (long long)(0ULL - (unsigned long long)dividend);
    /* C truncates toward zero, so -7 divided by 2 is -3 and not -4. */
    return dividend / divisor;
}
inline long long MorvaneRuntime_ModInteger(long long dividend, long long divisor,
                                           const char *fileName, int lineNumber, int columnNumber) {
    if (divisor == 0)
        MorvaneRuntime_FailDivisor(fileName, lineNumber, columnNumber);
    /* The remainder by -1 is 0 for any dividend, and answering it directly avoids the overflow of
       the smallest integer % -1. Otherwise the result has the sign of the dividend: -7 % 3 is -1,
       7 % -3 is 1. */
    return divisor == -1 ? 0 : dividend % divisor;
}

/* Integer + - * where the language computes in Double: every integer from -2^53 to 2^53 is a
   double, so on such operands, for a result in that range, both give the same value. The exact
   helpers give that result for operands from -2^53 to 2^53 - 1 (a range whose test is a shift)
   and a value beyond it for any other, so that generated code tests only the whole result, which
   is expected to pass: the Double form it falls back to stays off the fast path. */
#define MORVANE_RUNTIME_EXACT_LIMIT 9007199254740992ULL
/* This is -2^53 - 1, the first integer below the exact range. It fails the exactness test itself,
   so when it enters another exact helper as an operand it comes out again, and one test at the end
   covers a whole chain of operations. */
#define MORVANE_RUNTIME_INEXACT (-(long long)MORVANE_RUNTIME_EXACT_LIMIT - 1)
/* Adding 2^53 moves the range to 0 through 2^54 - 1, so one unsigned comparison tests both ends:
   -2^53 becomes 0 and passes, 2^53 becomes 2^54 and fails. The expect hint tells the compiler to
   lay out the passing case as the likely one. */
#define MorvaneRuntime_IsExact(value)                                                              \
    __builtin_expect((unsigned long long)(value) + MORVANE_RUNTIME_EXACT_LIMIT <                   \
                         2 * MORVANE_RUNTIME_EXACT_LIMIT,                                          \
                     1)
/* Two operands in range add up to at most 2^54 in magnitude, so the addition cannot overflow long
   long. The sum can still leave the exact range, as (2^53 - 1) + 1 = 2^53 does, and it is returned
   as it is for the caller's test to reject. */
inline long long MorvaneRuntime_ExactSum(long long left, long long right) {
    return MorvaneRuntime_IsExact(left) && MorvaneRuntime_IsExact(right) ? left + right
                                                                         : MORVANE_RUNTIME_INEXACT;
}
/* The widest case, -2^53 - (2^53 - 1) = -2^54 + 1, still fits long long, so no overflow test is
   needed. */
inline long long MorvaneRuntime_ExactDifference(long long left, long long right) {
    return MorvaneRuntime_IsExact(left) && MorvaneRuntime_IsExact(right) ? left - right
                                                                         : MORVANE_RUNTIME_INEXACT;
}
/* Unlike a sum, the product of two operands in range can exceed 64 bits: 2^40 * 2^40 is 2^80. */
inline long long MorvaneRuntime_ExactProduct(long long left, long long right) {
    long long product;
    /* The range tests come first, so the multiplication runs only on operands that pass. An
       overflow has to be caught here, because a wrapped product could fall back into the exact
       range and look valid. */
    if (!MorvaneRuntime_IsExact(left) || !MorvaneRuntime_IsExact(right) ||
        __builtin_mul_overflow(left, right, &product))
        return MORVANE_RUNTIME_INEXACT;
    /* May lie outside the exact range without having overflowed, such as 2^30 * 2^30 = 2^60; the
       caller's test of the result rejects it. */
    return product;
}
inline long long MorvaneRuntime_ExactNegation(long long value) {
    /* The test also keeps the smallest integer, whose negation would overflow, away from the minus
       sign. For -2^53 the result is 2^53, which fits but fails the caller's test. */
    return MorvaneRuntime_IsExact(value) ? -value : MORVANE_RUNTIME_INEXACT;
}

/* Random numbers: one seedable generator. */
float MorvaneRuntime_RndFloat(void);
double MorvaneRuntime_RndDouble(void);
double MorvaneRuntime_Rnd(double minValue, double maxValue);
long long MorvaneRuntime_Rand(long long minValue, long long maxValue);
/* Since there is one generator, a draw through one function moves the sequence on for the others
   too. A run can be repeated only with the same seed and the same order of draws. */
void MorvaneRuntime_SeedRnd(long long seed);
long long MorvaneRuntime_RndSeed(void);

/* Window, render targets and primitive drawing. */
void MorvaneRuntime_Graphics(long long width, long long height, bool fullscreen);
void MorvaneRuntime_ScaleWindow(long long scale);
double MorvaneRuntime_FrameDelta(void);
void MorvaneRuntime_MaxFps(long long fps);
void MorvaneRuntime_Flip(void);
void MorvaneRuntime_Cls(void);
/* Returns a handle. The runtime numbers its media resources from 1 in one table for all kinds, so
   0 stands for no resource, and a handle of another kind is refused with a runtime error. */
long long MorvaneRuntime_CreateBuffer(long long width, long long height);
void MorvaneRuntime_ClearBufferTarget(void);
void MorvaneRuntime_ClearClipRegion(void);
/* The channels are doubles here, whereas the colour modulation of images and sprites takes
   integers. */
void MorvaneRuntime_SetDrawColor(double red, double green, double blue, double alpha);
void MorvaneRuntime_DrawCircle(long long x, long long y, long long radius, long long segments);
void MorvaneRuntime_DrawRect(long long x, long long y, long long width, long long height);
void MorvaneRuntime_DrawFilledRect(long long x, long long y, long long width, long long height);
void MorvaneRuntime_DrawLine(long long x1, long long y1, long long x2, long long y2);

/* Particle effects and 2D physics. */
long long MorvaneRuntime_CreateParticleSystem(long long capacity);
void MorvaneRuntime_FreeParticleSystem(long long system);
/* Takes two handles of different kinds. Both are plain integers, so swapped arguments compile, and
   only the check of the kinds while the program runs can tell. */
void MorvaneRuntime_SetParticleImage(long long system, long long image);
void MorvaneRuntime_SetParticleLife(long long system, double minimum, double maximum);
void MorvaneRuntime_SetParticleSpeed(long long system, double minimum, double maximum);
/* The angles are degrees, while C's sin and cos expect radians. */
void MorvaneRuntime_SetParticleDirection(long long system, double minimumDegrees,
                                         double maximumDegrees);
void MorvaneRuntime_SetParticleGravity(long long system, double x, double y);
void MorvaneRuntime_SetParticleSize(long long system, double minimumScale, double maximumScale);
void MorvaneRuntime_SetParticleAttraction(long long system, double strength);
void MorvaneRuntime_SetParticleBounds(long long system, long long x, long long y, long long width,
                                      long long height, double bounce);
void MorvaneRuntime_EmitParticles(long long system, long long count, long long x, long long y);
/* The caller decides how much time passes: 60 calls with 1.0 / 60 make up one second. */
void MorvaneRuntime_UpdateParticles(long long system, double seconds);
void MorvaneRuntime_DrawParticles(long long system);
long long MorvaneRuntime_ParticleCount(long long system);
void MorvaneRuntime_ClearParticles(long long system);
long long MorvaneRuntime_CreatePhysicsWorld(double gravityX, double gravityY);
void MorvaneRuntime_FreePhysicsWorld(long long world);
void MorvaneRuntime_SetPhysicsGravity(long long world, double x, double y);
/* The result is a body handle, which is a kind apart from the world handle passed in; the
   functions named after bodies expect the former. */
long long MorvaneRuntime_CreatePhysicsBox(long long world, long long x, long long y,
                                          long long width, long long height, bool isStatic);
long long MorvaneRuntime_CreatePhysicsCircle(long long world, long long x, long long y,
                                             long long radius, bool isStatic);
void MorvaneRuntime_FreePhysicsBody(long long body);
void MorvaneRuntime_SetBodyPosition(long long body, long long x, long long y);
void MorvaneRuntime_SetBodyVelocity(long long body, double x, double y);
void MorvaneRuntime_SetBodyRotation(long long body, double rotation);
void MorvaneRuntime_SetBodyAngularVelocity(long long body, double angularVelocity);
void MorvaneRuntime_SetBodyRotationLocked(long long body, bool locked);
void MorvaneRuntime_SetBodyStatic(long long body, bool isStatic);
/* Both arguments are sets of bits, as in Chipmunk's shape filters: a category of 4 is contained in
   the mask 6, as 4 & 6 = 4, but not in the mask 3, as 4 & 3 = 0. */
void MorvaneRuntime_SetBodyCollisionFilter(long long body, long long categoryFlags,
                                           long long maskFlags);
void MorvaneRuntime_SetBodyRestitution(long long body, double restitution);
void MorvaneRuntime_SetBodyFriction(long long body, double friction);
void MorvaneRuntime_UpdatePhysics(long long world, double seconds);
/* Whole numbers, although velocity and rotation are doubles, so a slow body can report the same
   position over several updates. Adding up differences of this value would lose that motion. */
long long MorvaneRuntime_BodyX(long long body);
long long MorvaneRuntime_BodyY(long long body);
double MorvaneRuntime_BodyVelocityX(long long body);
double MorvaneRuntime_BodyVelocityY(long long body);
double MorvaneRuntime_BodyRotation(long long body);
double MorvaneRuntime_BodyAngularVelocity(long long body);
bool MorvaneRuntime_BodyIsColliding(long long body);
long long MorvaneRuntime_BodyCollisionCount(long long body);
/* Names the other body by its handle, so the answer can be passed straight to the body functions. */
long long MorvaneRuntime_BodyCollisionOther(long long body, long long index);
long long MorvaneRuntime_PhysicsCollisionCount(long long world);
/* The two bodies of one collision come from two calls, this one and
   MorvaneRuntime_PhysicsCollisionBodyB, which need the same world and the same index. */
long long MorvaneRuntime_PhysicsCollisionBodyA(long long world, long long index);
long long MorvaneRuntime_PhysicsCollisionBodyB(long long world, long long index);

/* Mouse, keyboard and text input control. */
bool MorvaneRuntime_MouseButton(long long buttonIndex);
bool MorvaneRuntime_MouseHit(long long buttonIndex);
void MorvaneRuntime_StartTextInput(void);
void MorvaneRuntime_StopTextInput(void);
void MorvaneRuntime_ClearTextInput(void);
void MorvaneRuntime_SetTextInput(const char *value);
const char *MorvaneRuntime_GetTextInput(void);

/* Fonts and text. */
long long MorvaneRuntime_LoadFont(const char *fontPath, long long fontSize);
void MorvaneRuntime_DrawText(long long fontReference, long long x, long long y, const char *text);
void MorvaneRuntime_FreeFont(long long fontReference);
/* Takes no font handle, and neither does the text colour: both are settings of text drawing as a
   whole and not of one font. */
void MorvaneRuntime_SetTextAlign(double horizontal, double vertical);
void MorvaneRuntime_SetTextColor(double red, double green, double blue);

/* Images, sprites, audio and video resources. */
long long MorvaneRuntime_LoadImage(const char *imageName);
long long MorvaneRuntime_CreateImage(long long width, long long height);
/* Receives the addresses of the program's array and of its length, so that both can be replaced to
   fit the image. The name and the location serve the error message. */
void MorvaneRuntime_LoadImagePixels(long long imageReference, void **pixelsArrayPointer,
                                    long long *pixelCountPointer, const char *arrayName,
                                    const char *fileName, int lineNumber, int columnNumber);
/* The other direction: the pixels are passed as a const pointer with their count, so the program's
   array is only read. */
void MorvaneRuntime_UpdateImagePixels(long long imageReference, const long long *pixels,
                                      long long pixelCount, const char *arrayName,
                                      const char *fileName, int lineNumber, int columnNumber);
/* The runtime does not hand out a freed handle again, so a later use is reported as freed instead
   of reaching a different image. */
void MorvaneRuntime_FreeImage(long long imageReference);
void MorvaneRuntime_DrawImage(long long imageReference, long long x, long long y);
void MorvaneRuntime_DrawImageEx(long long imageReference, long long x, long long y, double rotation,
                                double scale);
void MorvaneRuntime_DrawImageSub(long long imageReference, long long x, long long y, long long srcX,
                                 long long srcY, long long srcWidth, long long srcHeight);
/* The margins come as right, bottom, left, top. All are plain integers, so a wrong order compiles
   without a word. What the left and right margins leave of the width is the middle column: 100
   wide with 10 on each side leaves 80. */
void MorvaneRuntime_DrawNineSlice(long long imageReference, long long x, long long y,
                                  long long width, long long height, long long marginRight,
                                  long long marginBottom, long long marginLeft, long long marginTop,
                                  bool repeat);
void MorvaneRuntime_SetImageColorMod(long long imageReference, long long red, long long green,
                                     long long blue, long long alpha);
void MorvaneRuntime_SetImageHotspot(long long imageReference, long long x, long long y);
void MorvaneRuntime_SetImageBlendMode(long long imageReference, long long mode);
void MorvaneRuntime_SetImageScaleMode(long long imageReference, long long mode);
void MorvaneRuntime_DrawBuffer(long long bufferReference, long long x, long long y);
void MorvaneRuntime_DrawBufferSub(long long bufferReference, long long x, long long y,
                                  long long srcX, long long srcY, long long srcWidth,
                                  long long srcHeight);
void MorvaneRuntime_FreeBuffer(long long bufferReference);
/* The frame size divides the image into a grid: an image of 128 by 64 has room for 4 * 2 = 8
   frames of 32 by 32. */
long long MorvaneRuntime_LoadSprite(const char *imageName, long long frameWidth,
                                    long long frameHeight);
void MorvaneRuntime_FreeSprite(long long spriteReference);
/* The frame comes between the handle and the position, so a call changed over from
   MorvaneRuntime_DrawImage needs it inserted and not appended. */
void MorvaneRuntime_DrawSprite(long long spriteReference, long long frameIndex, long long x,
                               long long y);
void MorvaneRuntime_DrawSpriteEx(long long spriteReference, long long frameIndex, long long x,
                                 long long y, double rotation, double scale);
void MorvaneRuntime_SetSpriteColorMod(long long spriteReference, long long red, long long green,
                                      long long blue, long long alpha);
void MorvaneRuntime_SetSpriteBlendMode(long long spriteReference, long long mode);
void MorvaneRuntime_SetSpriteScaleMode(long long spriteReference, long long mode);
void MorvaneRuntime_SetSpriteHotspot(long long spriteReference, long long x, long long y);
/* A resource that cannot be loaded does not end the program: it gets handle 0 and a line on
   standard error. Using that 0 later does end it, so a program that can do without the sound has
   to test the handle. */
long long MorvaneRuntime_LoadSfx(const char *soundPath);
void MorvaneRuntime_FreeSfx(long long sfxReference);
void MorvaneRuntime_PlaySfx(long long sfxReference);
void MorvaneRuntime_LoopSfx(long long sfxReference, bool loop);
void MorvaneRuntime_PauseSfx(long long sfxReference);
void MorvaneRuntime_ResumeSfx(long long sfxReference);
void MorvaneRuntime_StopSfx(long long sfxReference);
void MorvaneRuntime_SetSfxPan(long long sfxReference, float pan);
void MorvaneRuntime_SetSfxSpeed(long long sfxReference, double speed);
void MorvaneRuntime_SetSfxVolume(long long sfxReference, float volume);
/* Music has no handle: stopping it and setting its volume name no song, so they concern the
   background music as such, unlike sounds, which are addressed one by one. */
void MorvaneRuntime_PlayBGM(const char *songPath, bool loop);
void MorvaneRuntime_StopBGM(void);
void MorvaneRuntime_SetBgmVolume(float volume);
void MorvaneRuntime_PlayVideo(const char *videoPath, bool skippable);

/* Render state and pointer visibility. */
void MorvaneRuntime_SetAppTitle(const char *title);
void MorvaneRuntime_SetClsColor(double red, double green, double blue);
void MorvaneRuntime_SetVSync(bool enabled);
void MorvaneRuntime_SetDefaultBlendMode(long long mode);
void MorvaneRuntime_SetDefaultScaleMode(long long mode);
void MorvaneRuntime_SetBufferTarget(long long bufferReference);
void MorvaneRuntime_SetClipRegion(long long x, long long y, long long width, long long height);
/* Takes no argument and returns nothing, so the saved state stays inside the runtime. Pairs nest,
   and each push needs a pop of its own on all ways out of the drawing code. */
void MorvaneRuntime_PushDrawState(void);
void MorvaneRuntime_PopDrawState(void);
void MorvaneRuntime_ResetDrawState(void);
void MorvaneRuntime_SetDrawOffset(long long x, long long y);
void MorvaneRuntime_SetDrawRotation(double rotation);
void MorvaneRuntime_HidePointer(void);
void MorvaneRuntime_ShowPointer(void);

/* Keyboard and joystick polling. */
bool MorvaneRuntime_KeyDown(int keyCode);
/* The key is a C int holding one of the KEY_ constants, unlike the joystick functions, which take
   long long. */
bool MorvaneRuntime_KeyHit(int keyCode);
long long MorvaneRuntime_JoyCount(void);
bool MorvaneRuntime_JoyConnected(long long joy);
const char *MorvaneRuntime_JoyName(long long joy);
bool MorvaneRuntime_JoyButtonDown(long long joy, long long button);
bool MorvaneRuntime_JoyButtonHit(long long joy, long long button);
/* The axis is one of the JOY_AXIS_ constants. The result is a double because a stick or trigger
   has positions between its ends, where a button has only two states. */
double MorvaneRuntime_JoyAxis(long long joy, long long axis);

/* Mouse, screen, image and sprite metrics. */
long long MorvaneRuntime_MouseX(void);
long long MorvaneRuntime_MouseY(void);
long long MorvaneRuntime_ScreenWidth(void);
long long MorvaneRuntime_ScreenHeight(void);
long long MorvaneRuntime_ImageWidth(long long imageReference);
long long MorvaneRuntime_ImageHeight(long long imageReference);
long long MorvaneRuntime_GetImageHotspotX(long long imageReference);
long long MorvaneRuntime_GetImageHotspotY(long long imageReference);
long long MorvaneRuntime_GetSpriteHotspotX(long long spriteReference);
long long MorvaneRuntime_GetSpriteHotspotY(long long spriteReference);

/* Files, paths and clock. */
long long MorvaneRuntime_MilliSecs(void);
long long MorvaneRuntime_OpenFile(const char *fileName, bool writeable);
/* Files are not among the kinds of the media resource table, so a file handle and, say, an image
   handle may be the same number and still mean different things. */
void MorvaneRuntime_CloseFile(long long fileHandle);
bool MorvaneRuntime_EndOfFile(long long fileHandle);
const char *MorvaneRuntime_ReadLine(long long fileHandle);
void MorvaneRuntime_WriteLine(long long fileHandle, const char *value);
long long MorvaneRuntime_ReadByte(long long fileHandle);
/* A byte has 8 bits, so only 0 to 255 can come back from MorvaneRuntime_ReadByte as they were
   written; 300 needs 9 bits. */
void MorvaneRuntime_WriteByte(long long fileHandle, long long value);
long long MorvaneRuntime_ReadWord(long long fileHandle);
void MorvaneRuntime_WriteWord(long long fileHandle, long long value);
long long MorvaneRuntime_ReadDword(long long fileHandle);
void MorvaneRuntime_WriteDword(long long fileHandle, long long value);
float MorvaneRuntime_ReadFloat(long long fileHandle);
/* A float takes 4 bytes and a double 8, so a file has to be read with the same sequence of calls
   that wrote it, or the values after the first mismatch are read from the wrong place. */
void MorvaneRuntime_WriteFloat(long long fileHandle, float value);
double MorvaneRuntime_ReadDouble(long long fileHandle);
void MorvaneRuntime_WriteDouble(long long fileHandle, double value);
void MorvaneRuntime_FileSeek(long long fileHandle, long long position);
long long MorvaneRuntime_FileSize(long long fileHandle);
/* Gives a position that MorvaneRuntime_FileSeek accepts, so a program can note its place, read
   elsewhere and return. */
long long MorvaneRuntime_FileTell(long long fileHandle);
bool MorvaneRuntime_FileExists(const char *fileName);
bool MorvaneRuntime_DeleteFile(const char *fileName);
const char *MorvaneRuntime_AppDir(void);
const char *MorvaneRuntime_CurrentDir(void);
void MorvaneRuntime_SetCurrentDir(const char *path);
const char *MorvaneRuntime_HomeDir(void);
const char *MorvaneRuntime_DocumentsDir(void);
const char *MorvaneRuntime_DesktopDir(void);
const char *MorvaneRuntime_AppDataDir(void);
const char *MorvaneRuntime_TempDir(void);
const char *MorvaneRuntime_FileDir(const char *path);
const char *MorvaneRuntime_FileName(const char *path);
const char *MorvaneRuntime_FileExt(const char *path);
const char *MorvaneRuntime_StripExt(const char *path);
const char *MorvaneRuntime_PathCombine(const char *basePath, const char *part);
void MorvaneRuntime_DebugPrint(const char *text);

/* Map loading and map data. */
TiledMap *MorvaneRuntime_LoadTiledMap(const char *fileName);
/* Belongs to maps from MorvaneRuntime_LoadTiledMap. It takes the address of the map variable, so
   that the caller's pointer can be changed too. */
void MorvaneRuntime_FreeLoadedTiledMap(TiledMap **mapPointer);
/* Handle-based access to map data, for callers other than generated code. */
long long MorvaneRuntime_TiledLoadMap(const char *fileName);
/* Belongs to maps from MorvaneRuntime_TiledLoadMap. A handle is a number in the resource table and
   not a TiledMap pointer, so the two ways of loading cannot share their release functions. */
void MorvaneRuntime_TiledFreeMap(long long map);
long long MorvaneRuntime_TiledMapWidth(long long map);
long long MorvaneRuntime_TiledMapHeight(long long map);
long long MorvaneRuntime_TiledMapTileWidth(long long map);
long long MorvaneRuntime_TiledMapTileHeight(long long map);
const char *MorvaneRuntime_TiledMapType(long long map);
const char *MorvaneRuntime_TiledMapOrientation(long long map);
bool MorvaneRuntime_TiledMapInfinite(long long map);
long long MorvaneRuntime_TiledMapTilesetCount(long long map);
long long MorvaneRuntime_TiledMapPropertyCount(long long map);
/* Properties are reached by position and not by name, so finding one means comparing the names in
   turn and then using the same index for its type and value. */
const char *MorvaneRuntime_TiledMapPropertyName(long long map, long long property);
const char *MorvaneRuntime_TiledMapPropertyType(long long map, long long property);
const char *MorvaneRuntime_TiledMapPropertyValue(long long map, long long property);
long long MorvaneRuntime_TiledMapLayerCount(long long map);
const char *MorvaneRuntime_TiledLayerName(long long map, long long layer);
const char *MorvaneRuntime_TiledLayerType(long long map, long long layer);
long long MorvaneRuntime_TiledLayerWidth(long long map, long long layer);
long long MorvaneRuntime_TiledLayerHeight(long long map, long long layer);
long long MorvaneRuntime_TiledLayerTileAt(long long map, long long layer, long long x, long long y);
/* Chunks are the blocks in which Tiled stores the layers of an infinite map; the TiledChunk
   functions take a chunk's number within its layer. */
long long MorvaneRuntime_TiledLayerChunkCount(long long map, long long layer);
long long MorvaneRuntime_TiledLayerPropertyCount(long long map, long long layer);
const char *MorvaneRuntime_TiledLayerPropertyName(long long map, long long layer,
                                                  long long property);
const char *MorvaneRuntime_TiledLayerPropertyType(long long map, long long layer,
                                                  long long property);
const char *MorvaneRuntime_TiledLayerPropertyValue(long long map, long long layer,
                                                   long long property);
long long MorvaneRuntime_TiledChunkX(long long map, long long layer, long long chunk);
long long MorvaneRuntime_TiledChunkY(long long map, long long layer, long long chunk);
long long MorvaneRuntime_TiledChunkWidth(long long map, long long layer, long long chunk);
long long MorvaneRuntime_TiledChunkHeight(long long map, long long layer, long long chunk);
long long MorvaneRuntime_TiledChunkTileAt(long long map, long long layer, long long chunk,
                                          long long x, long long y);
long long MorvaneRuntime_TiledLayerObjectCount(long long map, long long layer);
long long MorvaneRuntime_TiledObjectId(long long map, long long layer, long long object);
bool MorvaneRuntime_TiledObjectVisible(long long map, long long layer, long long object);
const char *MorvaneRuntime_TiledObjectName(long long map, long long layer, long long object);
const char *MorvaneRuntime_TiledObjectType(long long map, long long layer, long long object);
/* Keeps fractions, which the X field of TiledObject cannot: an object at 10.5 is representable
   here, but not there. */
double MorvaneRuntime_TiledObjectX(long long map, long long layer, long long object);
double MorvaneRuntime_TiledObjectY(long long map, long long layer, long long object);
double MorvaneRuntime_TiledObjectWidth(long long map, long long layer, long long object);
double MorvaneRuntime_TiledObjectHeight(long long map, long long layer, long long object);
long long MorvaneRuntime_TiledObjectPropertyCount(long long map, long long layer, long long object);
/* The indices go from the outside in: layer, object within the layer, property within the object.
   All are integers, so their order is the caller's to watch. */
const char *MorvaneRuntime_TiledObjectPropertyName(long long map, long long layer, long long object,
                                                   long long property);
const char *MorvaneRuntime_TiledObjectPropertyType(long long map, long long layer, long long object,
                                                   long long property);
const char *MorvaneRuntime_TiledObjectPropertyValue(long long map, long long layer,
                                                    long long object, long long property);
const char *MorvaneRuntime_TiledTilesetName(long long map, long long tileset);
const char *MorvaneRuntime_TiledTilesetType(long long map, long long tileset);
long long MorvaneRuntime_TiledTilesetFirstGid(long long map, long long tileset);
long long MorvaneRuntime_TiledTilesetTileCount(long long map, long long tileset);
long long MorvaneRuntime_TiledTilesetTileWidth(long long map, long long tileset);
long long MorvaneRuntime_TiledTilesetTileHeight(long long map, long long tileset);
long long MorvaneRuntime_TiledTilesetPropertyCount(long long map, long long tileset);
const char *MorvaneRuntime_TiledTilesetPropertyName(long long map, long long tileset,
                                                    long long property);
const char *MorvaneRuntime_TiledTilesetPropertyType(long long map, long long tileset,
                                                    long long property);
const char *MorvaneRuntime_TiledTilesetPropertyValue(long long map, long long tileset,
                                                     long long property);

/* Strings: UTF-8 text; a null pointer reads as the empty string. */
const char *MorvaneRuntime_Concat(const char *left, const char *right);
/* Null counts as the empty string, so it equals "". Comparing the pointers with == would instead
   separate those two and miss equal texts stored at different addresses. */
bool MorvaneRuntime_StringEquals(const char *left, const char *right);
long long MorvaneRuntime_StringCompare(const char *left, const char *right);
const char *MorvaneRuntime_Str(double value);
long long MorvaneRuntime_StringLen(const char *text);
long long MorvaneRuntime_Asc(const char *text, long long offset);
bool MorvaneRuntime_ToBoolean(const char *text);
double MorvaneRuntime_ToDouble(const char *text);
float MorvaneRuntime_ToFloat(const char *text);
long long MorvaneRuntime_ToInt(const char *text);
const char *MorvaneRuntime_Left(const char *text, long long length);
const char *MorvaneRuntime_Right(const char *text, long long length);
const char *MorvaneRuntime_Mid(const char *text, long long offset, long long characters);
/* The arguments are const and the result is returned, so the original text stays as it was and the
   caller has to store what comes back. */
const char *MorvaneRuntime_Replace(const char *text, const char *find, const char *replaceWith);
long long MorvaneRuntime_Instr(const char *text, const char *searchFor, long long offset);
long long MorvaneRuntime_StrPos(const char *text, const char *searchFor, bool caseSensitive);
long long MorvaneRuntime_ChrPos(const char *text, const char *character, bool caseSensitive);
const char *MorvaneRuntime_Upper(const char *text);
const char *MorvaneRuntime_Lower(const char *text);
const char *MorvaneRuntime_Trim(const char *text);

#if defined(MORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS) || defined(MORVANE_RUNTIME_IMPLEMENTATION)
/* The statement a program is at, named by the runtime errors of calls that carry no location of
   their own. The statement hook points it at the statement's location. */
typedef struct MorvaneStatementLocation {
    /* An error message leaves out the position when this is null or empty. That is the case before
       the first statement has run, because the runtime's initial location is zeroed. */
    const char *fileName;
    int lineNumber;
    int columnNumber;
} MorvaneStatementLocation;

/* The runtime library is linked into the program, so a statement stores straight into it instead
   of through an address that it would first have to load. */
#ifdef __ELF__
__attribute__((visibility("hidden")))
#endif
extern const MorvaneStatementLocation *MorvaneRuntime_CurrentStatement;
#endif

#ifdef MORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS
/* The copy of a program that runs without a debugger. No call can read its variables through a
   registration, so they stay in registers and its loops are optimised; a statement costs one
   store, of its location held as a constant. The arguments of the other hooks are only evaluated
   as unused values, which keeps what they name in use. */
#define MorvaneRuntime_DebugStatement(statementFile, statementLine, statementColumn)               \
    ((void)__extension__({                                                                         \
        static const MorvaneStatementLocation morvaneStatementLocation = {                         \
            (statementFile), (statementLine), (statementColumn)};                                  \
        MorvaneRuntime_CurrentStatement = &morvaneStatementLocation;                               \
    }))
/* A statement that can fail in the runtime only at locations of its own: no error names it. */
#define MorvaneRuntime_DebugStatementWithoutRuntimeCalls(statementFile, statementLine,             \
                                                         statementColumn)                          \
    ((void)0)
/* The macros must follow the function declarations of the same names further up; defined earlier,
   they would be expanded inside those declarations. As void expressions they still stand where a
   call followed by a semicolon does. */
#define MorvaneRuntime_DebugPushFrame() ((void)0)
#define MorvaneRuntime_DebugPopFrame() ((void)0)
/* The comma expression evaluates both arguments and drops them, so an argument with a side effect
   would still have it in this copy. */
#define MorvaneRuntime_DebugRegisterBoolean(name, valuePointer) ((void)(name), (void)(valuePointer))
#define MorvaneRuntime_DebugRegisterInteger(name, valuePointer) ((void)(name), (void)(valuePointer))
#define MorvaneRuntime_DebugRegisterFloat(name, valuePointer) ((void)(name), (void)(valuePointer))
#define MorvaneRuntime_DebugRegisterDouble(name, valuePointer) ((void)(name), (void)(valuePointer))
#define MorvaneRuntime_DebugRegisterString(name, valuePointer) ((void)(name), (void)(valuePointer))
#define MorvaneRuntime_DebugRegisterObject(name, valuePointer, typeDescriptor)                     \
    ((void)(name), (void)(valuePointer), (void)(typeDescriptor))
#define MorvaneRuntime_DebugUnregisterVariables(count) ((void)(count))
#endif

#ifndef MORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS
/* With debug hooks the debugger may stop before every statement. */
#define MorvaneRuntime_DebugStatementWithoutRuntimeCalls MorvaneRuntime_DebugStatement
#endif

#ifdef __cplusplus
}
#endif

#ifdef MORVANE_RUNTIME_PROGRAM_ENTRY
/* The entry of an executable that holds a program twice: the copy with debug hooks when the IDE
   debugs it, the copy without them otherwise. The builder renames each copy's main. */
#include <stdlib.h>

/* Both functions have to be linked in, since main refers to both whichever one it runs. */
int MorvaneProgram_DebugMain(int argc, char **argv);
int MorvaneProgram_PlainMain(int argc, char **argv);

int main(int argc, char **argv) {
    /* The variable is only tested here and not handed on; set but empty, it counts as not
       debugging. */
    const char *debugPipe = getenv("MORVANE_DEBUG_PIPE");
    if (debugPipe != NULL && debugPipe[0] != '\0')
        return MorvaneProgram_DebugMain(argc, argv);
    /* Both copies get the same arguments, and what they return becomes the exit code of the
       process. */
    return MorvaneProgram_PlainMain(argc, argv);
}
#endif

#endif
