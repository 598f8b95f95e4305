#include "workbench/TrailingWhitespace.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(TrailingWhitespace, EveryLineLosesItsSpacesAndTabsAndKeepsItsLineEnd) {
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {u""_s, u""_s},
        {u"Cls"_s, u"Cls"_s},
        {u"Cls  \t"_s, u"Cls"_s},
        {u"a \nb\t\r\nc \rd  "_s, u"a\nb\r\nc\rd"_s},
        {u"\n\r\n\r"_s, u"\n\r\n\r"_s},
        {u"  \n\t\n"_s, u"\n\n"_s},
        {u"  lead stays"_s, u"  lead stays"_s},
        // Only spaces and horizontal tabs count.
        {u"a\u00a0\nb\f"_s, u"a\u00a0\nb\f"_s},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        EXPECT_EQ(TrimTrailingWhitespaceByLine(entry.text), entry.trimmed);
    }
}

} // namespace
} // namespace Morvane
