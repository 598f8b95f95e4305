/*
 * Calls the runtime's string functions in process and compares their results with literal values,
 * so no program is built or run. Tests share no state, and their order does not matter. String
 * results go through a helper that makes a null visible, which keeps an empty result apart from a
 * missing one. Together the cases fix one convention: positions and counts are in characters of
 * UTF-8 text, null input acts as empty text, and malformed bytes are tolerated.
 */
#include "MorvaneRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Building a std::string from null is undefined, so null becomes a visible "(null)". A function
// that returned null where "" is expected therefore fails its comparison instead of crashing the
// test.
std::string text(const char *value) {
    return value != nullptr ? std::string(value) : std::string("(null)");
}

} // namespace

TEST(RuntimeStringsTest, LengthsCountCharactersNotBytes) {
    // A byte that belongs to no valid sequence counts as one character, so the cut-off sequence e2
    // 82 gives 2. The literal "a\xff" "b" is split because a hex escape takes every hex digit
    // after it and would swallow the b. The last row has 41 characters in 42 bytes.
    const std::vector<std::pair<const char *, long long>> cases = {
        {nullptr, 0},
        {"", 0},
        {"abc", 3},
        {"h\u00e9llo", 5},
        {"\u65e5\u672c\u8a9e", 3},
        {"a\U0001F600b", 3},
        {"a\xff"
         "b",
         3},
        {"\xe2\x82", 2},
        {"0123456789012345678901234567890123456789", 40},
        {"0123456789012345678901234567890123456789\u00e9", 41},
    };
    for (const auto &[value, length] : cases)
        EXPECT_EQ(MorvaneRuntime_StringLen(value), length) << text(value);
}

TEST(RuntimeStringsTest, LeftRightAndMidClampToTheText) {
    EXPECT_EQ(text(MorvaneRuntime_Left("h\u00e9llo", 2)), "h\u00e9");
    EXPECT_EQ(text(MorvaneRuntime_Left("abc", 5)), "abc");
    EXPECT_EQ(text(MorvaneRuntime_Left("abc", 0)), "");
    EXPECT_EQ(text(MorvaneRuntime_Left("abc", -1)), "");
    EXPECT_EQ(text(MorvaneRuntime_Left(nullptr, 3)), "");
    EXPECT_EQ(text(MorvaneRuntime_Right("h\u00e9llo", 4)), "\u00e9llo");
    EXPECT_EQ(text(MorvaneRuntime_Right("abc", 10)), "abc");
    EXPECT_EQ(text(MorvaneRuntime_Right("abc", -2)), "");
    EXPECT_EQ(text(MorvaneRuntime_Right("abcdef", 2)), "ef");
    EXPECT_EQ(text(MorvaneRuntime_Right("abcdefgh\u00e9ij", 3)), "\u00e9ij");
    EXPECT_EQ(text(MorvaneRuntime_Mid("abc", 5, 2)), "");
    EXPECT_EQ(text(MorvaneRuntime_Mid("abc", 3, 2)), "");
    EXPECT_EQ(text(MorvaneRuntime_Mid("h\u00e9llo", 1, 3)), "\u00e9ll");
    EXPECT_EQ(text(MorvaneRuntime_Mid("abc", 1, 100)), "bc");
    // A negative start is moved to 0 and the count stays whole. Measuring the two characters from
    // -2 would give "" instead of "ab".
    EXPECT_EQ(text(MorvaneRuntime_Mid("abc", -2, 2)), "ab");
    EXPECT_EQ(text(MorvaneRuntime_Mid("abc", 1, 0)), "");
}

TEST(RuntimeStringsTest, SearchesGiveZeroBasedCharacterPositionsOrMinusOne) {
    // The third argument is where the search begins, but the result still counts from the start of
    // the text: beginning at 3 gives 3, not 0.
    EXPECT_EQ(MorvaneRuntime_Instr("hello", "l", 0), 2);
    EXPECT_EQ(MorvaneRuntime_Instr("hello", "l", 3), 3);
    EXPECT_EQ(MorvaneRuntime_Instr("hello", "z", 0), -1);
    EXPECT_EQ(MorvaneRuntime_Instr("h\u00e9llo", "llo", 0), 2);
    EXPECT_EQ(MorvaneRuntime_Instr("abc", "c", 10), -1);
    EXPECT_EQ(MorvaneRuntime_Instr("abc", "a", -4), 0);
    // An empty search text is found at the start position itself, whereas ChrPos below gives -1
    // for one.
    EXPECT_EQ(MorvaneRuntime_Instr("abc", "", 1), 1);
    EXPECT_EQ(MorvaneRuntime_Instr(nullptr, "a", 0), -1);

    // The flag asks for a case-sensitive match; with false, letters outside ASCII must fold as
    // well.
    EXPECT_EQ(MorvaneRuntime_StrPos("Hello", "LL", false), 2);
    EXPECT_EQ(MorvaneRuntime_StrPos("Hello", "LL", true), -1);
    EXPECT_EQ(MorvaneRuntime_StrPos("x\u00c4BC", "\u00e4b", false), 1);
    EXPECT_EQ(MorvaneRuntime_StrPos("\u041c\u0418\u0420", "\u0438\u0440", false), 1);

    EXPECT_EQ(MorvaneRuntime_ChrPos("h\u00e9llo", "l", true), 2);
    EXPECT_EQ(MorvaneRuntime_ChrPos("H\u00c9LLO", "\u00e9", false), 1);
    EXPECT_EQ(MorvaneRuntime_ChrPos("H\u00c9LLO", "\u00e9", true), -1);
    // "Cx" as a whole does not occur in "abc", yet its C matches at 2, so ChrPos looks for a
    // character and not for the whole second argument.
    EXPECT_EQ(MorvaneRuntime_ChrPos("abc", "Cx", false), 2);
    EXPECT_EQ(MorvaneRuntime_ChrPos("abc", "", true), -1);
}

TEST(RuntimeStringsTest, AscGivesTheCodePointOrMinusOnePastTheEnd) {
    EXPECT_EQ(MorvaneRuntime_Asc("A", 0), 65);
    EXPECT_EQ(MorvaneRuntime_Asc("x\u00e9", 1), 0xE9);
    EXPECT_EQ(MorvaneRuntime_Asc("\U0001F600", 0), 0x1F600);
    EXPECT_EQ(MorvaneRuntime_Asc("abc", 3), -1);
    EXPECT_EQ(MorvaneRuntime_Asc("abc", -1), -1);
    EXPECT_EQ(MorvaneRuntime_Asc(nullptr, 0), -1);
}

TEST(RuntimeStringsTest, ReplaceReplacesEveryOccurrence) {
    EXPECT_EQ(text(MorvaneRuntime_Replace("a-b-c", "-", "+")), "a+b+c");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(text(MorvaneRuntime_Replace("aaa", "aa", "b")), "ba");
    EXPECT_EQ(text(MorvaneRuntime_Replace("abc", "", "x")), "abc");
    EXPECT_EQ(text(MorvaneRuntime_Replace("h\u00e9\u00e9", "\u00e9", "e")), "hee");
    EXPECT_EQ(text(MorvaneRuntime_Replace("abcb", "b", "")), "ac");
    // The replacement contains the search text, so inserted text must not be searched again, or
    // the work would never end.
    EXPECT_EQ(text(MorvaneRuntime_Replace("ab", "b", "bbb")), "abbb");
    EXPECT_EQ(text(MorvaneRuntime_Replace(nullptr, "a", "b")), "");
}

TEST(RuntimeStringsTest, UpperAndLowerMapAsciiAndCommonLetters) {
    EXPECT_EQ(text(MorvaneRuntime_Upper("h\u00e9llo w\u00f6rld 42")), "H\u00c9LLO W\u00d6RLD 42");
    EXPECT_EQ(text(MorvaneRuntime_Lower("\u00c0\u00c9\u00ce Z")), "\u00e0\u00e9\u00ee z");
    EXPECT_EQ(text(MorvaneRuntime_Upper("stra\u00dfe")), "STRA\u00dfE");
    EXPECT_EQ(text(MorvaneRuntime_Upper("\u00ff")), "\u0178");
    EXPECT_EQ(text(MorvaneRuntime_Lower("\u0141\u00d3D\u0179")), "\u0142\u00f3d\u017a");
    EXPECT_EQ(text(MorvaneRuntime_Upper("\u03b1\u03b2\u03b3 \u03c2 \u03ac")),
              "\u0391\u0392\u0393 \u03a3 \u0386");
    EXPECT_EQ(text(MorvaneRuntime_Lower("\u0391\u03a3\u038f")), "\u03b1\u03c3\u03ce");
    EXPECT_EQ(text(MorvaneRuntime_Upper("\u043f\u0440\u0438\u0432\u0435\u0442 \u0451")),
              "\u041f\u0420\u0418\u0412\u0415\u0422 \u0401");
    EXPECT_EQ(text(MorvaneRuntime_Lower("\u1EA0\u0106")), "\u1EA1\u0107");
    // Malformed bytes pass through unchanged while the letters around them are still mapped.
    EXPECT_EQ(text(MorvaneRuntime_Upper("a\xff"
                                        "b\xe2\x82")),
              "A\xff"
              "B\xe2\x82");
    EXPECT_EQ(text(MorvaneRuntime_Upper(nullptr)), "");
}

TEST(RuntimeStringsTest, TrimRemovesSurroundingWhiteSpace) {
    EXPECT_EQ(text(MorvaneRuntime_Trim("  a b \t\r\n")), "a b");
    EXPECT_EQ(text(MorvaneRuntime_Trim("\u00a0x\u3000")), "x");
    EXPECT_EQ(text(MorvaneRuntime_Trim("   ")), "");
    EXPECT_EQ(text(MorvaneRuntime_Trim(nullptr)), "");
}

TEST(RuntimeStringsTest, ConcatenationAndComparisonsTreatNullAsEmpty) {
    EXPECT_EQ(text(MorvaneRuntime_Concat(nullptr, "a")), "a");
    EXPECT_EQ(text(MorvaneRuntime_Concat("h\u00e9", "llo")), "h\u00e9llo");
    EXPECT_EQ(text(MorvaneRuntime_Concat(nullptr, nullptr)), "");
    EXPECT_TRUE(MorvaneRuntime_StringEquals(nullptr, ""));
    EXPECT_FALSE(MorvaneRuntime_StringEquals("a", "A"));
    EXPECT_LT(MorvaneRuntime_StringCompare("a", "b"), 0);
    EXPECT_GT(MorvaneRuntime_StringCompare("b", "a"), 0);
    EXPECT_EQ(MorvaneRuntime_StringCompare(nullptr, ""), 0);
    // Order follows character codes, not the alphabet: Z is 90 and a is 97.
    EXPECT_LT(MorvaneRuntime_StringCompare("Z", "a"), 0);
    EXPECT_GT(MorvaneRuntime_StringCompare("\u00e9", "z"), 0);
    // Comparing UTF-16 units would reverse this pair, because U+10000 starts with the surrogate
    // D800, which is below FFFF.
    EXPECT_LT(MorvaneRuntime_StringCompare("\uffff", "\U00010000"), 0);
}

TEST(RuntimeStringsTest, StrWritesIntegersPlainAndOthersInShortestForm) {
    // Negative zero loses its sign. The literal 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so it is already 9007199254740992 before Str sees it.
    const std::vector<std::pair<double, std::string>> cases = {
        {3.0, "3"},
        {-0.0, "0"},
        {-42.0, "-42"},
        {9.0, "9"},
        {10.0, "10"},
        {99.0, "99"},
        {100.0, "100"},
        {-105.0, "-105"},
        {1234567.0, "1234567"},
        {2000000.0, "2000000"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {9007199254740993.0, "9007199254740992"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-07"},
        {std::nan(""), "NaN"},
        {INFINITY, "Infinity"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(text(MorvaneRuntime_Str(value)), expected);
    // The short form must still read back as exactly the same double, hence the comparison without
    // a tolerance.
    for (double value : {0.1, 1.0 / 3.0, 123.456, -1e-300, 6.02214076e23, 2.2250738585072014e-308})
        EXPECT_EQ(MorvaneRuntime_ToDouble(MorvaneRuntime_Str(value)), value);
}

TEST(RuntimeStringsTest, NumberConversionsReadBlanksAndSignAndGiveZeroForNoNumber) {
    // Reading stops at the first character that does not fit, so "3.9" gives 3, and a blank after
    // the sign leaves no number. Values out of range stop at the nearest limit instead of
    // wrapping.
    const std::vector<std::pair<const char *, long long>> integers = {
        {"42", 42},
        {"  -17", -17},
        {"+5", 5},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {nullptr, 0},
        {"- 5", 0},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
        {"-9223372036854775808", LLONG_MIN},
    };
    for (const auto &[value, expected] : integers)
        EXPECT_EQ(MorvaneRuntime_ToInt(value), expected) << text(value);

    // An exponent without digits is dropped, so "1e" is 1. The words inf and nan and the
    // hexadecimal form, which C's strtod accepts, must give 0 here.
    const std::vector<std::pair<const char *, double>> doubles = {
        {"3.5", 3.5}, {"  -2e3", -2000.0}, {".5", 0.5},  {"5.", 5.0},   {"1e", 1.0},
        {"x", 0.0},   {"inf", 0.0},        {"nan", 0.0}, {"0x10", 0.0}, {"\t+7.25kg", 7.25},
    };
    for (const auto &[value, expected] : doubles)
        EXPECT_EQ(MorvaneRuntime_ToDouble(value), expected) << text(value);
    EXPECT_EQ(MorvaneRuntime_ToFloat("0.1"), 0.1f);

    EXPECT_TRUE(MorvaneRuntime_ToBoolean("True"));
    EXPECT_TRUE(MorvaneRuntime_ToBoolean(" true "));
    EXPECT_TRUE(MorvaneRuntime_ToBoolean("1"));
    EXPECT_FALSE(MorvaneRuntime_ToBoolean("False"));
    EXPECT_FALSE(MorvaneRuntime_ToBoolean("0"));
    EXPECT_FALSE(MorvaneRuntime_ToBoolean("yes"));
    EXPECT_FALSE(MorvaneRuntime_ToBoolean(nullptr));
}
