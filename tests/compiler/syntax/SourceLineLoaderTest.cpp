/*
 * Checks how a root file or an editor text becomes a sequence of logical lines, with imports
 * expanded in place, continued lines joined, and blank and comment lines dropped. A load call
 * returns a SourceLineSequence; imports are followed and syntax errors thrown later, while
 * readAll() or a reader's next() walks it. The helpers turn lines into "file:line: text" strings
 * and a thrown syntax error into its message, so that most expectations are plain text. Sources
 * come from the fixture folder, from literals or from files written to a temporary folder.
 */
#include "TestPrinters.h"

#include "syntax/SourceLineLoader.h"
#include "syntax/Tokenizer.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// cleanPath resolves ".." and drops a trailing slash, so an empty argument gives the loader folder
// itself without a slash at its end.
QString fixture(const QString &relativePath) {
    return QDir::cleanPath(QStringLiteral(MORVANE_FIXTURES_DIR "/loader/") + relativePath);
}

// One logical line as "file:line: text", the file relative to the loader fixtures.
QString describe(const SourceLine &line) {
    // The slash that cleanPath removed is put back, so that the prefix matches whole folder names
    // and is cut off together with its separator.
    const QString prefix = fixture(QString()) + u'/';
    QString file = line.FileName;
    // Names outside the fixtures, such as "<editor>", are left whole.
    if (file.startsWith(prefix))
        file = file.mid(prefix.size());
    return file + u':' + QString::number(line.LineNumber) + QStringLiteral(": ") + line.Text;
}

QStringList describeAll(const std::vector<SourceLine> &lines) {
    QStringList described;
    for (const SourceLine &line : lines)
        described << describe(line);
    return described;
}

// Comparing one multi-line string instead of two lists lets a failed check show the differing
// lines in order.
std::string joined(const QStringList &lines) {
    return lines.join(u'\n').toStdString();
}

// The message of the syntax error that reading the whole sequence raises.
QString syntaxErrorOf(const SourceLineSequence &sequence) {
    // Other exception types are not caught here, so they fail the calling test instead of passing
    // for a message.
    try {
        sequence.readAll();
    } catch (const SyntaxErrorException &error) {
        return error.Message();
    }
    // A visible marker, so that a source which wrongly loads gives a readable mismatch.
    return QStringLiteral("(no error)");
}

// Without a file name the loader reports positions under "<editor>", as the expected messages
// below show.
QString syntaxErrorOfSource(const QString &source, const QString &fileName = QString()) {
    return syntaxErrorOf(SourceLineLoader::LoadFromSource(source, fileName));
}

// The function returns void because the ASSERT macros leave it with a plain return; a failure ends
// this helper but not the test that called it. The QFile destructor closes the file, so the bytes
// are flushed before the loader opens it.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An Import line gives no line of its own: the lines of the imported file stand in its place,
// under their own file name and numbers, and the importing file then goes on with its own
// numbering.
TEST(SourceLineLoader, ReadsTheFixtureProgramWithItsImport) {
    const std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromFile(fixture(QStringLiteral("main.mv"))).readAll();
    EXPECT_EQ(joined(describeAll(lines)), joined({
                                              u"lib/helpers.mv:1: Function Add(a, b)"_s,
                                              u"lib/helpers.mv:2:     Return a + b"_s,
                                              u"lib/helpers.mv:3: End Function"_s,
                                              u"main.mv:7:   total = Add(1, 2)"_s,
                                              u"main.mv:11: DebugPrint total"_s,
                                          }));
    // Stops the test here on a wrong count, since the fixed indexes below would otherwise run past
    // the end.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].FileName, fixture(QStringLiteral("lib/helpers.mv")));
    EXPECT_EQ(lines[4].FileName, fixture(QStringLiteral("main.mv")));
    // The joined line is tokenized as a whole: offsets count in the joined text.
    EXPECT_EQ(*lines[3].Tokens,
              Tokenizer::tokenizeAll(lines[3].Text, lines[3].FileName, lines[3].LineNumber));
    // Offsets start at zero and include the indentation: "  total = Add(1, 2)" has 19 characters,
    // so the closing parenthesis is at 18.
    EXPECT_EQ(lines[3].Tokens->back(), (Token{eTokenType::Operator, u")"_s, 18}));
}

// A relative root is resolved before it is stored, so the lines carry the same full path as if it
// had been given in full.
TEST(SourceLineLoader, RelativeRootPathsAreTakenAgainstTheCurrentDirectory) {
    const QString relative = QDir::current().relativeFilePath(fixture(u"lib/helpers.mv"_s));
    const std::vector<SourceLine> lines = SourceLineLoader::LoadFromFile(relative).readAll();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].FileName, fixture(u"lib/helpers.mv"_s));
}

// Here a.mv imports b.mv, whose second line imports a.mv again. The line before that import must
// still be delivered, because the cycle is found when reading reaches it. The message quotes the
// path as written in the source, not the resolved one.
TEST(SourceLineLoader, ReportsACircularImportAtTheImportKeyword) {
    const SourceLineSequence sequence =
        SourceLineLoader::LoadFromFile(fixture(QStringLiteral("circular/a.mv")));
    SourceLineReader reader = sequence.reader();
    const std::optional<SourceLine> first = reader.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(describe(*first), u"circular/b.mv:1: x = 1"_s);
    try {
        reader.next();
        FAIL() << "expected a circular import";
    } catch (const SyntaxErrorException &error) {
        EXPECT_EQ(error.Message(), fixture(u"circular/b.mv"_s) +
                                       u":2:1: syntax error: circular import '../circular/a.mv'"_s);
        EXPECT_EQ(error.FileName(), fixture(u"circular/b.mv"_s));
        EXPECT_EQ(error.LineNumber(), 2);
        EXPECT_EQ(error.ColumnNumber(), 1);
    }
    // An error ends the reader: it does not resume after the failing import but reports the end.
    EXPECT_EQ(reader.next(), std::nullopt);

    // Every enumeration starts over and meets the same error.
    EXPECT_EQ(syntaxErrorOf(sequence),
              fixture(u"circular/b.mv"_s) +
                  u":2:1: syntax error: circular import '../circular/a.mv'"_s);
}

// A file counts as circular while it is still being read, not because it was read before.
// shared.mv is finished when right.mv asks for it, so its line appears a second time.
TEST(SourceLineLoader, ReadsAFileImportedTwiceWithoutACycleTwice) {
    const std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromFile(fixture(u"diamond/top.mv"_s)).readAll();
    EXPECT_EQ(joined(describeAll(lines)), joined({
                                              u"diamond/shared.mv:1: s = 0"_s,
                                              u"diamond/left.mv:2: l = 1"_s,
                                              u"diamond/shared.mv:1: s = 0"_s,
                                              u"diamond/right.mv:2: r = 2"_s,
                                          }));
}

// For an import the file must exist on disk before its override counts. lib/helpers.mv exists and
// gives the edited text; only-in-editor.mv has an override but no file, so it is reported as
// missing. Column 8 is the opening quote, after "Import" and one space.
TEST(SourceLineLoader, AnOverrideReplacesTextButNotAMissingFile) {
    const QString main = fixture(u"unsaved.mv"_s);
    // The root needs no file on disk when an override stands in for it.
    const SourceOverrides overrides{
        {main, u"Import \"lib/helpers.mv\"\r\nImport \"only-in-editor.mv\""_s},
        {fixture(u"lib/helpers.mv"_s), u"edited = 1\n"_s},
        {fixture(u"only-in-editor.mv"_s), u"y = 2"_s},
    };
    const SourceLineSequence sequence = SourceLineLoader::LoadFromFile(main, overrides);
    SourceLineReader reader = sequence.reader();
    const std::optional<SourceLine> first = reader.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(describe(*first), u"lib/helpers.mv:1: edited = 1"_s);
    try {
        reader.next();
        FAIL() << "expected the missing file to be reported";
    } catch (const SyntaxErrorException &error) {
        EXPECT_EQ(error.Message(),
                  main + u":2:8: syntax error: imported file 'only-in-editor.mv' was not found"_s);
    }
}

// Null and blank keys are skipped, and a relative key is resolved to the same full path as the
// file being loaded.
TEST(SourceLineLoader, NormalisesOverrideKeys) {
    const QString relative = QDir::current().relativeFilePath(fixture(u"lib/helpers.mv"_s));
    const SourceOverrides overrides{
        {QString(), u"ignored"_s},
        {u"  "_s, u"ignored"_s},
        {relative, std::nullopt},
    };
    // An override without a value stands for an empty text. Had the relative key not matched, the
    // three lines of the file on disk would appear instead.
    EXPECT_TRUE(
        SourceLineLoader::LoadFromFile(fixture(u"lib/helpers.mv"_s), overrides).readAll().empty());
    // Paths compare case-sensitively here, so another spelling is another file.
    const SourceOverrides otherCase{{fixture(u"lib/HELPERS.mv"_s), u"x = 1"_s}};
    EXPECT_EQ(
        SourceLineLoader::LoadFromFile(fixture(u"lib/helpers.mv"_s), otherCase).readAll().size(),
        3u);
}

TEST(SourceLineLoader, ImportsOfABufferWithoutFileAreRelativeToTheCurrentDirectory) {
    const QString relative = QDir::current().relativeFilePath(fixture(u"lib/helpers.mv"_s));
    const std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromSource(u"Import \""_s + relative + u"\"\nz = 3\n"_s).readAll();
    EXPECT_EQ(joined(describeAll(lines)), joined({
                                              u"lib/helpers.mv:1: Function Add(a, b)"_s,
                                              u"lib/helpers.mv:2:     Return a + b"_s,
                                              u"lib/helpers.mv:3: End Function"_s,
                                              u"<editor>:2: z = 3"_s,
                                          }));
}

TEST(SourceLineLoader, ImportPathsMayBeRootedAndUseEitherSeparator) {
    // Backslashes are accepted in the import path, while the file name on the resulting lines is
    // expected with forward slashes.
    const QString rooted = fixture(u"lib/helpers.mv"_s).replace(u'/', u'\\');
    // A rooted path does not depend on the folder of the importing text, so a blank file name is
    // enough.
    const std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromSource(u"Import \""_s + rooted + u"\""_s, u"  "_s).readAll();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].FileName, fixture(u"lib/helpers.mv"_s));
}

// The position is that of the bad character inside bad.mv, not that of the Import line which led
// there.
TEST(SourceLineLoader, ReportsErrorsOfAnImportedFileInThatFile) {
    EXPECT_EQ(syntaxErrorOfSource(u"Import \"broken/bad.mv\""_s, fixture(u"main.mv"_s)),
              fixture(u"broken/bad.mv"_s) + u":2:7: syntax error: unexpected character ';'"_s);
}

// The source must end in a zero character, because fromUtf16 is called without a length. Each
// expected entry has the form that describe gives.
struct LinesCase {
    const char16_t *source;
    QStringList expected;
};

class LoaderJoinsAndSkips : public testing::TestWithParam<LinesCase> {};

TEST_P(LoaderJoinsAndSkips, Lines) {
    const LinesCase &c = GetParam();
    const std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromSource(QString::fromUtf16(c.source)).readAll();
    EXPECT_EQ(joined(describeAll(lines)), joined(c.expected));
    // Whichever way a line was put together, its tokens must equal those of its final text, with
    // offsets counted in that text.
    for (const SourceLine &line : lines)
        EXPECT_EQ(*line.Tokens, Tokenizer::tokenizeAll(line.Text, line.FileName, line.LineNumber));
}

INSTANTIATE_TEST_SUITE_P(
    SourceLineLoader, LoaderJoinsAndSkips,
    testing::Values(
        LinesCase{u"\n  \n' note\n   ' indented note\nREM\nx = 1\n  End rem  \n", {}},
        LinesCase{u"  x = Add(1, \t_\n      2)", {u"<editor>:1:   x = Add(1, 2)"_s}},
        LinesCase{u"a = 1 + _\n\n' between\nRem\nb = 2\nEnd Rem\n  2\nc = 3",
                  {u"<editor>:1: a = 1 + 2"_s, u"<editor>:8: c = 3"_s}},
        LinesCase{u"a = _\n  b + _\n  c", {u"<editor>:1: a =   b + c"_s}},
        // Not continued: the mark ends a word, stands alone, or has a comment after it.
        LinesCase{u"x = a_\n_\ny = 1 _ ' note",
                  {u"<editor>:1: x = a_"_s, u"<editor>:2: _"_s, u"<editor>:3: y = 1 _ ' note"_s}},
        LinesCase{u"Rem here\nEnd Rem x", {u"<editor>:1: Rem here"_s, u"<editor>:2: End Rem x"_s}},
        LinesCase{u"Rem\nEnd Rem ' done\nEnd Rem\n\tx = 1 ", {u"<editor>:4: \tx = 1 "_s}},
        // Only "\r\n" and "\n" end a line of an editor text.
        LinesCase{u"a\r\nb\rc\n", {u"<editor>:1: a"_s, u"<editor>:2: b\rc"_s}}));

// The message is compared whole, with its "<editor>:line:column" prefix, so a shifted position
// fails as surely as a changed wording.
struct LoaderErrorCase {
    const char16_t *source;
    const char16_t *message;
};

class LoaderRejects : public testing::TestWithParam<LoaderErrorCase> {};

TEST_P(LoaderRejects, WithPosition) {
    const LoaderErrorCase &c = GetParam();
    EXPECT_EQ(syntaxErrorOfSource(QString::fromUtf16(c.source)).toStdString(),
              QString::fromUtf16(c.message).toStdString());
}

// Columns start at 1, and something missing at the end is placed just after the last character:
// "Import" has six, giving column 7. An unclosed Rem block is reported at the end of the last
// line, but a continuation without a next line at its mark, column 9 in "x = 1 + _". A keyword is
// quoted in its standard spelling, so "left$" becomes 'Left'. An error that a continuation line
// shows by itself, like the open string in the last case, keeps that line's own position.
INSTANTIATE_TEST_SUITE_P(
    SourceLineLoader, LoaderRejects,
    testing::Values(
        LoaderErrorCase{u"x = 1\nImport", u"<editor>:2:7: syntax error: expected string literal"},
        LoaderErrorCase{u"Import  ", u"<editor>:1:9: syntax error: expected string literal"},
        LoaderErrorCase{u"Import lib", u"<editor>:1:8: syntax error: expected string literal"},
        LoaderErrorCase{u"Import \"a.mv\" x", u"<editor>:1:15: syntax error: unexpected token 'x'"},
        LoaderErrorCase{u"Import \"a.mv\" left$",
                        u"<editor>:1:15: syntax error: unexpected token 'Left'"},
        LoaderErrorCase{u"Import \"a.mv\", 5",
                        u"<editor>:1:14: syntax error: unexpected token ','"},
        LoaderErrorCase{u"Import \"a.txt\"",
                        u"<editor>:1:8: syntax error: expected .mv import path"},
        LoaderErrorCase{u"Import \"mv\"", u"<editor>:1:8: syntax error: expected .mv import path"},
        // A capital extension passes the extension check.
        LoaderErrorCase{
            u"  Import \"missing-file.MV\"",
            u"<editor>:1:10: syntax error: imported file 'missing-file.MV' was not found"},
        LoaderErrorCase{
            u"Import _\n  \"nothing-here.mv\"",
            u"<editor>:1:8: syntax error: imported file 'nothing-here.mv' was not found"},
        LoaderErrorCase{u"Rem\nx = 1\nEnd  Rem",
                        u"<editor>:3:9: syntax error: expected 'End Rem' before end of file"},
        LoaderErrorCase{u"Rem\nEnd Rem ' done",
                        u"<editor>:2:15: syntax error: expected 'End Rem' before end of file"},
        LoaderErrorCase{u"x = 1 + _",
                        u"<editor>:1:9: syntax error: expected a source line after '_'"},
        LoaderErrorCase{u"a = 1\nx = 1 + _\n\n' c\n",
                        u"<editor>:2:9: syntax error: expected a source line after '_'"},
        // Errors that only the joined text shows are placed in it, at its first line.
        LoaderErrorCase{u"y = 0\nx = mid _\n  (s, 2)",
                        u"<editor>:2:5: syntax error: expected 'mid$'"},
        // A word met as a plain identifier still fails where "(" follows it.
        LoaderErrorCase{u"mid = 3\nx = mid (s, 2)", u"<editor>:2:5: syntax error: expected 'mid$'"},
        LoaderErrorCase{u"x = 1 _\ny = \"abc",
                        u"<editor>:2:5: syntax error: unterminated string literal"}));

TEST(SourceLineLoader, RaisesErrorsOnlyWhileReading) {
    const SourceLineSequence sequence =
        SourceLineLoader::LoadFromSource(u"x = 1\nImport \"absent.mv\"\ny = ;"_s);
    SourceLineReader reader = sequence.reader();
    const std::optional<SourceLine> first = reader.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(describe(*first), u"<editor>:1: x = 1"_s);
    EXPECT_THROW(reader.next(), SyntaxErrorException);
    EXPECT_EQ(reader.next(), std::nullopt);
}

// The two files are treated differently: the root text is taken once by LoadFromFile, while
// imports are opened anew in each enumeration. After both files are rewritten, the old root still
// leads to part.mv, whose new text "b = 2" is found.
TEST(SourceLineLoader, EachEnumerationReadsAgain) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(u"root.mv"_s);
    const QString imported = dir.filePath(u"part.mv"_s);
    writeFile(root, "Import \"part.mv\"\n");
    writeFile(imported, "a = 1\n");
    const SourceLineSequence sequence = SourceLineLoader::LoadFromFile(root);
    {
        // Abandoned part-way: the next enumeration is not taken for a cycle.
        SourceLineReader abandoned = sequence.reader();
        ASSERT_TRUE(abandoned.next().has_value());
    }
    // Both files change after the sequence was made. If the root were read again, "ignored = 0"
    // would be the result.
    writeFile(imported, "b = 2\n");
    writeFile(root, "ignored = 0\n");
    const std::vector<SourceLine> lines = sequence.readAll();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, u"b = 2"_s);
}

// Line texts share the loader's buffer: each must end in '\0', outlive the sequence and
// copy itself before a change, leaving the caller's text and the other lines alone.
TEST(SourceLineLoader, LineTextsAreTerminatedAndIndependent) {
    // The lone '\r' inside the third line must stay in its text, since an editor text does not
    // break there. The trailing comment stays as well.
    const QString source = u"a = 1\r\nb = 2\nc = 3 ' \r mark\nd = 4"_s;
    // The sequence is a temporary that ends with this statement, so the checks below work on lines
    // that have outlived it. The vector is not const because the texts are changed.
    std::vector<SourceLine> lines =
        SourceLineLoader::LoadFromSource(source, u"/buffer.mv"_s).readAll();
    ASSERT_EQ(lines.size(), 4u);
    // Indexing at size() looks one past the last character, where the terminator has to be.
    for (const SourceLine &line : lines)
        EXPECT_EQ(line.Text.utf16()[line.Text.size()], 0) << line.Text.toStdString();
    // Three kinds of change, at the end, at the front and in place. Written straight into a shared
    // buffer, the append would run into the text of the next line.
    lines[0].Text.append(u" + 9"_s);
    lines[1].Text.prepend(u"x"_s);
    lines[2].Text[0] = u'z';
    EXPECT_EQ(lines[0].Text, u"a = 1 + 9"_s);
    EXPECT_EQ(lines[1].Text, u"xb = 2"_s);
    EXPECT_EQ(lines[2].Text, u"z = 3 ' \r mark"_s);
    EXPECT_EQ(lines[3].Text, u"d = 4"_s);
    EXPECT_EQ(source, u"a = 1\r\nb = 2\nc = 3 ' \r mark\nd = 4"_s);
}

TEST(SourceLineLoader, DecodesFilesByTheirByteOrderMark) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList expected;
    };
    // The string starts with the byte order mark itself, so encoding it also writes the mark.
    const QString utf16Le = u"\uFEFFs = \"\u00E9\"\r\nt = 1"_s;
    // size() counts 16-bit units, hence twice as many bytes. They are copied in memory order,
    // which is little-endian on a little-endian host.
    QByteArray utf16LeBytes(reinterpret_cast<const char *>(utf16Le.utf16()), utf16Le.size() * 2);
    QByteArray utf16BeBytes;
    // The high byte goes first, so the mark U+FEFF is written as FE FF.
    for (QChar c : utf16Le)
        utf16BeBytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    // The UTF-32 mark begins with the same two bytes as the UTF-16 little-endian one, so the
    // longer mark has to be recognised first. That entry passes its length because it contains
    // zero bytes, which would end a plain C string. A byte that is not valid UTF-8 becomes U+FFFD.
    // In files a lone '\r' does end a line, unlike in editor texts.
    const std::vector<Case> cases{
        {"utf8-bom.mv", "\xEF\xBB\xBFx = 1\n", {u"x = 1"_s}},
        {"utf16le.mv", utf16LeBytes, {u"s = \"\u00E9\""_s, u"t = 1"_s}},
        {"utf16be.mv", utf16BeBytes, {u"s = \"\u00E9\""_s, u"t = 1"_s}},
        {"utf32le.mv", QByteArray("\xFF\xFE\0\0y\0\0\0", 8), {u"y"_s}},
        {"invalid.mv", "s = \"\xFF\"\r", {u"s = \"\uFFFD\""_s}},
        {"breaks.mv", "a\r\nb\rc\n\nd\n", {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        QStringList texts;
        for (const SourceLine &line : SourceLineLoader::LoadFromFile(path).readAll()) {
            texts << line.Text;
            EXPECT_EQ(line.Text.utf16()[line.Text.size()], 0) << c.name;
        }
        EXPECT_EQ(joined(texts), joined(c.expected)) << c.name;
    }
}

// Unlike a missing import, an unreadable root fails in LoadFromFile itself, before anything is
// read from a sequence.
TEST(SourceLineLoader, ReportsAnUnreadableRootAtTheCall) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_THROW(SourceLineLoader::LoadFromFile(dir.filePath(u"missing.mv"_s)), FileNotFoundError);
    // The folder exists but cannot be read as a file, so an IoError with its path is expected. The
    // first handler makes the test fail if the folder is taken for a missing file.
    try {
        SourceLineLoader::LoadFromFile(dir.path());
        FAIL() << "expected an I/O error";
    } catch (const FileNotFoundError &) {
        FAIL() << "a folder is not a missing file";
    } catch (const IoError &error) {
        EXPECT_EQ(error.path(), dir.path());
    }
}

TEST(SourceLineLoader, ReportsAnImportedFolderAsNotFound) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder name ends in ".mv" so that it passes the extension check and fails at the later
    // search for the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.mv"_s));
    // No file of this name is created: it gives the buffer a name for messages and a folder from
    // which the import is resolved.
    const QString importing = dir.filePath(u"main.mv"_s);
    EXPECT_EQ(syntaxErrorOfSource(u"Import \"folder.mv\""_s, importing),
              importing + u":1:8: syntax error: imported file 'folder.mv' was not found"_s);
}

TEST(SourceLineLoader, RejectsAbsentArguments) {
    // Gives the name of the rejected parameter or a marker. Both returns must have the same type,
    // because the lambda's return type is deduced.
    const auto parameterOf = [](auto call) {
        try {
            call();
        } catch (const ArgumentError &error) {
            return error.parameterName();
        }
        return u"(no error)"_s;
    };
    // A null source is rejected while an empty one, in the last check, is a valid text. A path
    // must be neither null nor blank, and it must not contain a zero character; the _s literal
    // keeps the embedded one because it knows its length.
    EXPECT_EQ(parameterOf([] { SourceLineLoader::LoadFromSource(QString()); }), u"source"_s);
    EXPECT_EQ(parameterOf([] { SourceLineLoader::LoadFromFile(QString()); }), u"path"_s);
    EXPECT_EQ(parameterOf([] { SourceLineLoader::LoadFromFile(u" "_s); }), u"path"_s);
    EXPECT_EQ(parameterOf([] { SourceLineLoader::LoadFromFile(u"a\0b.mv"_s); }), u"path"_s);
    EXPECT_EQ(parameterOf([] { SourceLineLoader::LoadFromSource(u""_s); }), u"(no error)"_s);
}

// Two lines are equal when they share one token vector; an equal copy of that vector is not
// enough. Tests that care about the tokens' contents therefore compare the dereferenced vectors.
TEST(SourceLine, ComparesTokensByIdentity) {
    const auto tokens = std::make_shared<const std::vector<Token>>(
        Tokenizer::tokenizeAll(u"x"_s, u"<editor>"_s, 1));
    const SourceLine line{u"<editor>"_s, 1, u"x"_s, tokens};
    EXPECT_EQ(line, (SourceLine{u"<editor>"_s, 1, u"x"_s, tokens}));
    // Equal lines must have equal hashes, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(line), qHash(SourceLine{u"<editor>"_s, 1, u"x"_s, tokens}));
    EXPECT_NE(line, (SourceLine{u"<editor>"_s, 1, u"x"_s,
                                std::make_shared<const std::vector<Token>>(*tokens)}));
    EXPECT_NE(line, (SourceLine{u"<editor>"_s, 2, u"x"_s, tokens}));
    // The printed form does show the tokens' contents, although comparison looks at the pointer.
    EXPECT_EQ(line.toString(),
              u"SourceLine { FileName = <editor>, LineNumber = 1, Text = x, Tokens = [Token { "
              u"Type = Identifier, Value = x, Offset = 0 }] }"_s);
}

} // namespace
