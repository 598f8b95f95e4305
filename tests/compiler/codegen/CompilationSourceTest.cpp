/*
 * Pins the exact text that two static functions of NativeExecutableBuilder produce.
 * RemoveRuntimeHeaderInclude gets a table of small sources, and whole strings are compared, so a
 * changed line ending fails just like a lost line. PrepareCompilationSource is then checked for
 * the unit it joins together: the header text under one #line directive, then the program without
 * its include under a second one.
 */
#include "codegen/NativeExecutableBuilder.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Name is used only in the failure message, to tell which row of the table failed.
struct IncludeRemovalCase {
    const char16_t *Name;
    QString Source;
    QString Expected;
};

TEST(RemoveRuntimeHeaderInclude, DropsOnlyTheExactIncludeLinesAndEndsEveryLineWithCrLf) {
    const IncludeRemovalCase cases[] = {
        {u"empty text", u""_s, u""_s},
        {u"LF lines", u"a\nb\n"_s, u"a\r\nb\r\n"_s},
        {u"no final line break", u"a\nb"_s, u"a\r\nb\r\n"_s},
        {u"CR LF and lone CR", u"a\r\nb\rc"_s, u"a\r\nb\r\nc\r\n"_s},
        {u"blank lines kept", u"\n\r\n\n"_s, u"\r\n\r\n\r\n"_s},
        {u"quoted include", u"#include \"MorvaneRuntime.h\"\nint x;"_s, u"int x;\r\n"_s},
        {u"angle include", u"#include <MorvaneRuntime.h>\r\nint x;"_s, u"int x;\r\n"_s},
        {u"blanks and tabs around", u" \t#include \"MorvaneRuntime.h\"\t \nint x;"_s,
         u"int x;\r\n"_s},
        {u"two blanks inside", u"#include  \"MorvaneRuntime.h\"\n"_s,
         u"#include  \"MorvaneRuntime.h\"\r\n"_s},
        {u"followed by a comment", u"#include \"MorvaneRuntime.h\" // runtime\n"_s,
         u"#include \"MorvaneRuntime.h\" // runtime\r\n"_s},
        {u"other case", u"#include \"morvaneruntime.h\"\n"_s,
         u"#include \"morvaneruntime.h\"\r\n"_s},
        {u"other header", u"#include <stdio.h>\n"_s, u"#include <stdio.h>\r\n"_s},
        {u"every include line", u"#include \"MorvaneRuntime.h\"\nx\n#include <MorvaneRuntime.h>"_s,
         u"x\r\n"_s},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(NativeExecutableBuilder::RemoveRuntimeHeaderInclude(testCase.Source),
                  testCase.Expected)
            << QString::fromUtf16(testCase.Name).toStdString();
    }
}

TEST(PrepareCompilationSource, InlinesTheHeaderBeforeTheProgram) {
    EXPECT_EQ(NativeExecutableBuilder::PrepareCompilationSource(
                  u"#include \"MorvaneRuntime.h\"\nint main(void) { return 0; }"_s,
                  u"int a;\nint b;\n"_s),
              u"#line 1 \"MorvaneRuntime.h\"\r\nint a;\nint b;\n#line 1 \"stdin\"\r\n"
              "int main(void) { return 0; }\r\n"_s);
    // A header without a final line break gets CR LF, because a directive must start on its own
    // line.
    EXPECT_EQ(NativeExecutableBuilder::PrepareCompilationSource(u"x"_s, u"int a;"_s),
              u"#line 1 \"MorvaneRuntime.h\"\r\nint a;\r\n#line 1 \"stdin\"\r\nx\r\n"_s);
    // A lone CR at the end of the header does not count as a line break, so CR LF still follows
    // it.
    EXPECT_EQ(NativeExecutableBuilder::PrepareCompilationSource(u"x"_s, u"int a;\r"_s),
              u"#line 1 \"MorvaneRuntime.h\"\r\nint a;\r\r\n#line 1 \"stdin\"\r\nx\r\n"_s);
    // An empty header still leaves one blank line between the two directives.
    EXPECT_EQ(NativeExecutableBuilder::PrepareCompilationSource(u"x"_s, u""_s),
              u"#line 1 \"MorvaneRuntime.h\"\r\n\r\n#line 1 \"stdin\"\r\nx\r\n"_s);
}

} // namespace
