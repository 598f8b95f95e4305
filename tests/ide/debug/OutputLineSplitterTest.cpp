/*
 * Feeds a stream to the splitter in chosen chunks and compares the lines from append and the
 * unterminated rest from finish. Between chunks the splitter has to remember an unfinished line,
 * half a character and a carriage return whose line feed may still come.
 */
#include "debug/OutputLineSplitter.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

struct SplitCase {
    const char *name;
    QList<QByteArray> chunks;
    QStringList lines;
    // No value means that nothing was left after the last line end, which differs from an empty
    // line.
    std::optional<QString> last;

    friend void PrintTo(const SplitCase &value, std::ostream *out) { *out << value.name; }
};

class OutputLineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OutputLineSplitting, GivesTheLinesOfTheStream) {
    OutputLineSplitter splitter;
    QStringList lines;
    for (const QByteArray &chunk : GetParam().chunks)
        lines += splitter.append(chunk);
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(splitter.finish(), GetParam().last);
    EXPECT_EQ(splitter.finish(), std::nullopt) << "the last line is given once";
}

// A line feed directly after a carriage return belongs to it, even across an empty chunk: "a\r",
// "", "\n\n" gives a and one empty line. The InvalidUtf8 literal is split because b is a hex digit
// and would otherwise join the \xff escape.
INSTANTIATE_TEST_SUITE_P(
    Streams, OutputLineSplitting,
    ::testing::Values(
        SplitCase{"LineFeeds", {"a\n\n   \nb\n"}, {u"a"_s, u""_s, u"   "_s, u"b"_s}, std::nullopt},
        SplitCase{"EveryLineEnd", {"a\r\nb\rc\nd"}, {u"a"_s, u"b"_s, u"c"_s}, u"d"_s},
        SplitCase{"CarriageReturnThenLineFeedInTheNextChunk",
                  {"a\r", "\nb\r", "c\r", "\r\n"},
                  {u"a"_s, u"b"_s, u"c"_s, u""_s},
                  std::nullopt},
        SplitCase{
            "LinesAcrossChunks", {"he", "llo wo", "rld\nta", "il"}, {u"hello world"_s}, u"tail"_s},
        SplitCase{"CharacterAcrossChunks", {"caf\xc3", "\xa9\n"}, {u"caf\u00e9"_s}, std::nullopt},
        SplitCase{"InvalidUtf8",
                  {"a\xff"
                   "b\n"},
                  {u"a\uFFFDb"_s},
                  std::nullopt},
        SplitCase{"LineFeedAfterCarriageReturnOnlyOnce",
                  {"a\r", "", "\n\n"},
                  {u"a"_s, u""_s},
                  std::nullopt},
        SplitCase{"Nothing", {}, {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
