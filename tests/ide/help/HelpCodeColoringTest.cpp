#include "help/HelpCodeColoring.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Runs as "[text|kind]", lines joined with " / "; "-" is no kind.
QString describe(const std::vector<HelpCodeLine> &lines) {
    QStringList described;
    for (const HelpCodeLine &line : lines) {
        QString runs;
        for (const HelpCodeRun &run : line)
            runs += u'[' + run.Text + u'|' + (run.Kind ? toString(*run.Kind) : u"-"_s) + u']';
        described.append(runs);
    }
    return described.join(u" / "_s);
}

TEST(HelpCodeColoring, LinesAreColouredByTokenWithTheCataloguesSpelling) {
    const std::pair<QString, QString> cases[] = {
        // An apostrophe inside a string starts no comment; one after the code does.
        {u"x = \"It's\" ' done"_s, u"[x|-][ |-][=|-][ |-][\"It's\"|String][ |-][' done|Comment]"_s},
        {u"dim x = 1 'note"_s,
         u"[Dim|Keyword][ |-][x|-][ |-][=|-][ |-][1|Number][ |-]['note|Comment]"_s},
        {u"' only a comment"_s, u"[' only a comment|Comment]"_s},
        // Rem alone opens a block up to End Rem, in any case; "Rem x" is an ordinary line.
        {u"Rem\nPrint 1\n  end rem\nx = 2"_s,
         u"[Rem|Comment] / [Print 1|Comment] / [  end rem|Comment] / [x|-][ |-][=|-][ |-][2|Number]"_s},
        {u"  rem\nEnd Rem x\nEnd Rem\ny"_s,
         u"[  rem|Comment] / [End Rem x|Comment] / [End Rem|Comment] / [y|-]"_s},
        {u"Rem x"_s, u"[Rem|Keyword][ |-][x|-]"_s},
        // "&H" numbers show their value; digits with at most one '.' show as written.
        {u"x = &HFF + .5 + 1.5e3"_s,
         u"[x|-][ |-][=|-][ |-][255|Number][ |-][+|-][ |-][.5|Number][ |-][+|-][ |-]"
         u"[1.5|Number][e3|-]"_s},
        {u"s$ = left$(t$, 2)"_s,
         u"[s$|-][ |-][=|-][ |-][Left|SystemFunction][$|-][(|-][t$|-][,|-][ |-][2|Number][)|-]"_s},
        {u"If KeyHit(KEY_ESC) Then End"_s,
         u"[If|Keyword][ |-][KeyHit|SystemFunction][(|-][KEY_ESC|RuntimeConstant][)|-][ |-]"
         u"[Then|Keyword][ |-][End|Keyword]"_s},
        {u"a = true and FALSE"_s,
         u"[a|-][ |-][=|-][ |-][True|Boolean][ |-][And|Keyword][ |-][False|Boolean]"_s},
        {u"q = \"say \"\"hi\"\"\""_s, u"[q|-][ |-][=|-][ |-][\"say \"\"hi\"\"\"|String]"_s},
        // A segment the tokenizer rejects is shown as written, uncoloured.
        {u"x = \"unterminated"_s, u"[x = \"unterminated|-]"_s},
        {u"x = 1 # 2 ' why"_s, u"[x = 1 # 2 |-][' why|Comment]"_s},
        {u"x = 1\r\n\r\ny = 2"_s,
         u"[x|-][ |-][=|-][ |-][1|Number] /  / [y|-][ |-][=|-][ |-][2|Number]"_s},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(describe(AppendHelpCodeInlines(code)).toStdString(), expected.toStdString());
}

} // namespace
} // namespace Morvane
