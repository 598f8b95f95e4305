/*
 * Calls the runtime's file, path, folder, clock and output functions directly in the test process
 * and checks what they return. The file tests work on real files in a temporary folder: they open
 * a handle, write or read through it and compare values, positions and sizes, and some look at the
 * raw bytes with QFile. Here a failed open, a read past the end or a failed delete shows in the
 * return value and does not end the process.
 */
#include "MorvaneRuntime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Building a std::string from a null pointer is undefined, so null gets a text of its own. That
// also keeps a null result apart from an empty one in the comparisons.
std::string text(const char *value) {
    return value != nullptr ? std::string(value) : std::string("(null)");
}

class RuntimeFilesTest : public testing::Test {
protected:
    // Returns a temporary, so path(...).c_str() may be used only within the call it is passed to.
    // Tests that need the pointer for longer keep the string in a local.
    std::string path(const char *name) const {
        return folder.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Writes through QFile in binary mode, so line endings reach the disk exactly as given. The
    // file is closed on return, before the runtime opens it. A failed assertion leaves only this
    // helper; the calling test goes on.
    void writeRaw(const char *name, const QByteArray &bytes) const {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::vector<std::string> readLinesUntilEnd(const char *name) const {
        const long long file = MorvaneRuntime_OpenFile(path(name).c_str(), false);
        std::vector<std::string> lines;
        // A failed open gives 0 and so no lines. The limit of 10 ends the loop if the end of the
        // file were never reported.
        while (file > 0 && !MorvaneRuntime_EndOfFile(file) && lines.size() < 10)
            lines.push_back(text(MorvaneRuntime_ReadLine(file)));
        MorvaneRuntime_CloseFile(file);
        return lines;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(RuntimeFilesTest, ValuesWrittenReadBackTheSame) {
    const std::string file = path("save.dat");
    const long long out = MorvaneRuntime_OpenFile(file.c_str(), true);
    ASSERT_GT(out, 0);
    MorvaneRuntime_WriteLine(out, "h\u00e9llo");
    // A null string is written as an empty line and reads back as "", not as null.
    MorvaneRuntime_WriteLine(out, nullptr);
    MorvaneRuntime_WriteByte(out, 255);
    MorvaneRuntime_WriteWord(out, 0xBEEF);
    MorvaneRuntime_WriteDword(out, 0xDEADBEEF);
    MorvaneRuntime_WriteFloat(out, 1.5f);
    MorvaneRuntime_WriteDouble(out, -2.25);
    // The accented letter takes two bytes in UTF-8, so the first line is 6 bytes plus a line feed.
    // The null line is a line feed alone, followed by the byte, word, dword, float and double: 27
    // in all.
    EXPECT_EQ(MorvaneRuntime_FileTell(out), 7 + 1 + 1 + 2 + 4 + 4 + 8);
    // The size has to include what was just written, although the handle is still open.
    EXPECT_EQ(MorvaneRuntime_FileSize(out), 27);
    MorvaneRuntime_CloseFile(out);

    const long long in = MorvaneRuntime_OpenFile(file.c_str(), false);
    ASSERT_GT(in, 0);
    EXPECT_EQ(MorvaneRuntime_FileSize(in), 27);
    EXPECT_EQ(text(MorvaneRuntime_ReadLine(in)), "h\u00e9llo");
    EXPECT_EQ(text(MorvaneRuntime_ReadLine(in)), "");
    EXPECT_EQ(MorvaneRuntime_ReadByte(in), 255);
    EXPECT_EQ(MorvaneRuntime_ReadWord(in), 0xBEEF);
    EXPECT_EQ(MorvaneRuntime_ReadDword(in), 0xDEADBEEF);
    EXPECT_EQ(MorvaneRuntime_ReadFloat(in), 1.5f);
    EXPECT_FALSE(MorvaneRuntime_EndOfFile(in));
    EXPECT_EQ(MorvaneRuntime_ReadDouble(in), -2.25);
    // True as soon as the last byte is consumed. feof() in C would turn true only after a read had
    // failed.
    EXPECT_TRUE(MorvaneRuntime_EndOfFile(in));
    // Reading on past the end gives 0 or an empty line, and the handle stays at its end.
    EXPECT_EQ(MorvaneRuntime_ReadByte(in), 0);
    EXPECT_EQ(MorvaneRuntime_ReadDword(in), 0);
    EXPECT_EQ(text(MorvaneRuntime_ReadLine(in)), "");
    EXPECT_TRUE(MorvaneRuntime_EndOfFile(in));
    MorvaneRuntime_CloseFile(in);
}

// 0x1234 must be stored as 34 12 and -1 as four ff bytes, so that files have the same layout on
// every machine.
TEST_F(RuntimeFilesTest, LittleEndianLayoutOnDisk) {
    const std::string file = path("words.bin");
    const long long out = MorvaneRuntime_OpenFile(file.c_str(), true);
    MorvaneRuntime_WriteWord(out, 0x1234);
    MorvaneRuntime_WriteDword(out, -1);
    MorvaneRuntime_CloseFile(out);
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\x34\x12\xff\xff\xff\xff", 6));

    const long long in = MorvaneRuntime_OpenFile(file.c_str(), false);
    // Skips the word. The four ff bytes come back as 4294967295 and not as -1, because a dword is
    // read as unsigned.
    MorvaneRuntime_FileSeek(in, 2);
    EXPECT_EQ(MorvaneRuntime_ReadDword(in), 4294967295LL);
    // Offset 1 is the high byte of the word, 0x12.
    MorvaneRuntime_FileSeek(in, 1);
    EXPECT_EQ(MorvaneRuntime_FileTell(in), 1);
    EXPECT_EQ(MorvaneRuntime_ReadByte(in), 0x12);
    MorvaneRuntime_CloseFile(in);
}

// A final line feed ends the last line and does not start an empty third one. A carriage return
// before the line feed is dropped, a last line without a line feed still counts, and an empty file
// has no lines at all.
TEST_F(RuntimeFilesTest, EndOfFileStopsAfterTheLastLine) {
    writeRaw("lf.txt", "a\nb\n");
    writeRaw("crlf.txt", "a\r\nb");
    writeRaw("empty.txt", "");
    EXPECT_EQ(readLinesUntilEnd("lf.txt"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(readLinesUntilEnd("crlf.txt"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(readLinesUntilEnd("empty.txt").empty());
}

TEST_F(RuntimeFilesTest, WritingAndReadingOneHandleSwitchesDirection) {
    const std::string file = path("both.bin");
    const long long handle = MorvaneRuntime_OpenFile(file.c_str(), true);
    MorvaneRuntime_WriteByte(handle, 1);
    MorvaneRuntime_WriteByte(handle, 2);
    MorvaneRuntime_FileSeek(handle, 0);
    EXPECT_EQ(MorvaneRuntime_ReadByte(handle), 1);
    // Written straight after a read with no seek between, which C streams do not allow by
    // themselves. It must land at offset 1 and replace the 2, so the file holds 01 09 and reads
    // back as the word 0x0901.
    MorvaneRuntime_WriteByte(handle, 9);
    MorvaneRuntime_FileSeek(handle, 0);
    EXPECT_EQ(MorvaneRuntime_ReadWord(handle), 0x0901);
    MorvaneRuntime_CloseFile(handle);
}

// A missing file, a folder, a path in a missing folder, an empty name and a null name all give 0.
// Closing 0 is accepted, so a program may close without checking its open.
TEST_F(RuntimeFilesTest, FailedOpensGiveZeroAndHandlesAreReused) {
    EXPECT_EQ(MorvaneRuntime_OpenFile(path("missing.txt").c_str(), false), 0);
    EXPECT_EQ(MorvaneRuntime_OpenFile(folder.path().toStdString().c_str(), false), 0);
    EXPECT_EQ(MorvaneRuntime_OpenFile(path("no/such/folder.txt").c_str(), true), 0);
    EXPECT_EQ(MorvaneRuntime_OpenFile("", false), 0);
    EXPECT_EQ(MorvaneRuntime_OpenFile(nullptr, true), 0);
    MorvaneRuntime_CloseFile(0);

    const long long first = MorvaneRuntime_OpenFile(path("a.txt").c_str(), true);
    const long long second = MorvaneRuntime_OpenFile(path("b.txt").c_str(), true);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    MorvaneRuntime_CloseFile(first);
    // The closed number is given out again while the second file is still open. A handle kept
    // after closing can therefore come to mean another file.
    EXPECT_EQ(MorvaneRuntime_OpenFile(path("c.txt").c_str(), true), first);
}

TEST_F(RuntimeFilesTest, ExistsAndDelete) {
    writeRaw("here.txt", "x");
    const std::string here = path("here.txt");
    EXPECT_TRUE(MorvaneRuntime_FileExists(here.c_str()));
    EXPECT_FALSE(MorvaneRuntime_FileExists(path("gone.txt").c_str()));
    // Only files count: a folder neither exists for FileExists nor can be removed by DeleteFile
    // below.
    EXPECT_FALSE(MorvaneRuntime_FileExists(folder.path().toStdString().c_str()));
    EXPECT_TRUE(MorvaneRuntime_DeleteFile(here.c_str()));
    EXPECT_FALSE(MorvaneRuntime_FileExists(here.c_str()));
    EXPECT_FALSE(MorvaneRuntime_DeleteFile(here.c_str()));
    EXPECT_FALSE(MorvaneRuntime_DeleteFile(folder.path().toStdString().c_str()));
}

TEST(RuntimePathsTest, PathPartsAndCombination) {
    struct Case {
        const char *path;
        const char *dir;
        const char *name;
        const char *ext;
        const char *stripped;
    };
    // The extension is what follows the last dot of the name, so a.tar.gz gives gz, but a leading
    // dot starts a name and .profile has none. The root keeps its slash as a folder, while a bare
    // name has an empty one.
    const std::vector<Case> cases = {
        {"/a/b/c.txt", "/a/b", "c.txt", "txt", "/a/b/c"},
        {"c.txt", "", "c.txt", "txt", "c"},
        {"/c", "/", "c", "", "/c"},
        {"dir.x/a.tar.gz", "dir.x", "a.tar.gz", "gz", "dir.x/a.tar"},
        {"home/.profile", "home", ".profile", "", "home/.profile"},
        {"a/", "a", "", "", "a/"},
        {"", "", "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(MorvaneRuntime_FileDir(c.path)), c.dir) << c.path;
        EXPECT_EQ(text(MorvaneRuntime_FileName(c.path)), c.name) << c.path;
        EXPECT_EQ(text(MorvaneRuntime_FileExt(c.path)), c.ext) << c.path;
        EXPECT_EQ(text(MorvaneRuntime_StripExt(c.path)), c.stripped) << c.path;
    }
    // Exactly one slash joins the parts, an empty part leaves the other unchanged, and an absolute
    // second part replaces the first.
    EXPECT_EQ(text(MorvaneRuntime_PathCombine("a", "b")), "a/b");
    EXPECT_EQ(text(MorvaneRuntime_PathCombine("a/", "b")), "a/b");
    EXPECT_EQ(text(MorvaneRuntime_PathCombine("", "b")), "b");
    EXPECT_EQ(text(MorvaneRuntime_PathCombine("a", "/b")), "/b");
    EXPECT_EQ(text(MorvaneRuntime_PathCombine("a", "")), "a");
}

TEST(RuntimePathsTest, FoldersOfTheProgramAndTheUser) {
    // This test binary is expected in the build tree's bin folder; canonicalPath resolves links,
    // so both sides name the same place.
    EXPECT_EQ(text(MorvaneRuntime_AppDir()),
              QDir(QStringLiteral(MORVANE_BINARY_DIR "/bin")).canonicalPath().toStdString());
    const QString home = QDir::homePath();
    EXPECT_EQ(text(MorvaneRuntime_HomeDir()), home.toStdString());
    EXPECT_FALSE(std::string(MorvaneRuntime_TempDir()).empty());
    // These folders depend on the user's settings, so only their being absolute paths is checked.
    for (const char *userFolder :
         {MorvaneRuntime_DocumentsDir(), MorvaneRuntime_DesktopDir(), MorvaneRuntime_AppDataDir()})
        EXPECT_EQ(text(userFolder).substr(0, 1), "/") << text(userFolder);

    QTemporaryDir folder;
    // The current folder belongs to the whole process. It is copied first and put back below, so
    // later tests do not run inside a folder that is about to be deleted.
    const std::string previous = MorvaneRuntime_CurrentDir();
    const std::string target = QDir(folder.path()).canonicalPath().toStdString();
    MorvaneRuntime_SetCurrentDir(target.c_str());
    EXPECT_EQ(text(MorvaneRuntime_CurrentDir()), target);
    MorvaneRuntime_SetCurrentDir(previous.c_str());
    EXPECT_EQ(text(MorvaneRuntime_CurrentDir()), previous);
}

TEST(RuntimeClockTest, MilliSecsNeverGoesBack) {
    const long long first = MorvaneRuntime_MilliSecs();
    const long long second = MorvaneRuntime_MilliSecs();
    EXPECT_GE(first, 0);
    // Equal values are allowed, since both calls can fall into the same millisecond.
    EXPECT_GE(second, first);
}

TEST(RuntimeOutputTest, DebugPrintWritesTheTextAndALineFeed) {
    testing::internal::CaptureStdout();
    MorvaneRuntime_DebugPrint("h\u00e9llo");
    // A null text prints as an empty line, which gives the second line feed in the expected
    // output.
    MorvaneRuntime_DebugPrint(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "h\u00e9llo\n\n");
}
