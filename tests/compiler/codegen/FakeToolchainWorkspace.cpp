/*
 * Lays out a throwaway workspace on disk in which NativeExecutableBuilder can run against script
 * files instead of real tools. createWorkspace must come first: it sets the platform and the root
 * from which the path functions derive their results. A test may then place behaviour files, run
 * build, and read back through calls which tools ran and with what arguments, from records in the
 * toolchain's calls folder. File names and layout follow the chosen platform, so Windows builds
 * can be described on another system.
 */
#include "FakeToolchainWorkspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace BuilderTests {

// Creates missing parent folders and replaces an existing file. The ASSERT macros need a void
// function, and a failure leaves only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty result as an empty file, so callers that need
// content must check for it.
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void makeExecutable(const QString &path) {
    // Adds the execute bits to the permissions already there, so the file stays readable and
    // writable as before.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

// Builds an icon file in memory: a 6-byte header, one 16-byte entry per image, then the image
// bytes in the same order. The images differ in length and letter, so a mixed-up size or offset
// shows.
QByteArray threeImageIcon() {
    const QList<QByteArray> images = {QByteArray(40, 'a'), QByteArray(13, 'b'), QByteArray(7, 'c')};
    QByteArray icon;
    // Writes the low byte first whatever the byte order of the machine running the test.
    auto append16 = [&](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        icon.append(bytes, 2);
    };
    auto append32 = [&](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        icon.append(bytes, 4);
    };
    append16(0);
    append16(1);
    append16(quint16(images.size()));
    // Image data starts after the header and all entries, at 6 + 16 * 3 = 54. Adding the lengths
    // 40 and 13 puts the next images at 94 and 107, and the file ends at 114.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype k = 0; k < images.size(); ++k) {
        // Width and height double with each image: 16, 32, 64.
        icon.append(char(16 << k));
        icon.append(char(16 << k));
        icon.append(char(0));
        icon.append(char(0));
        append16(1);
        append16(32);
        append32(quint32(images[k].size()));
        append32(offset);
        offset += quint32(images[k].size());
    }
    for (const QByteArray &image : images)
        icon.append(image);
    return icon;
}

// Has no final line break, so builds in this workspace also cover the case where one must be added
// after the header.
const QByteArray FakeToolchainWorkspace::headerText =
    "/* Morvane runtime */\nvoid MorvaneRuntime_DebugPrint(const char *text);";

void FakeToolchainWorkspace::createWorkspace(RuntimePlatform platform, bool withFakeTools) {
    ASSERT_TRUE(m_temporary.isValid());
    // Platform and root are set before anything is written, because toolchain, runtimeFolder and
    // the other path functions read them.
    m_platform = platform;
    // The blank in the name runs through all paths of the workspace, so a path split at blanks
    // would break a build.
    m_root = m_temporary.filePath(QStringLiteral("work space"));
    const bool windows = platform == RuntimePlatform::Windows;

    writeFile(m_root + (windows ? u"/Morvane.slnx"_s : u"/CMakeLists.txt"_s), "");
    ASSERT_TRUE(QDir().mkpath(applicationFolder()));
    ASSERT_TRUE(QDir().mkpath(toolchain()));

    const QByteArray fakeTool =
        readFile(QStringLiteral(MORVANE_FIXTURES_DIR "/builder/fake-tool.sh"));
    // readFile hides a missing fixture behind an empty result; without this check the tools would
    // be written as empty scripts.
    ASSERT_FALSE(fakeTool.isEmpty());
    const QStringList tools =
        windows ? QStringList{u"clang.exe"_s, u"llvm-lib.exe"_s, u"llvm-strip.exe"_s}
                : QStringList{u"clang"_s, u"llvm-ar"_s, u"llvm-strip"_s};
    // Without fake tools the list is empty and the bin folder gets none of them, which gives a
    // workspace with a missing toolchain.
    for (const QString &tool : withFakeTools ? tools : QStringList()) {
        writeFile(toolPath(tool), fakeTool);
        makeExecutable(toolPath(tool));
    }

    writeFile(runtimeFolder() + u"/MorvaneRuntime.h"_s, headerText);
    for (const QString &input : runtimeInputs()) {
        // The header is among the inputs but already holds headerText, which this loop would
        // overwrite. The other inputs get their own names as content, so no two are alike.
        if (!input.endsWith(u"/MorvaneRuntime.h"_s))
            writeFile(input, "/* " + QFileInfo(input).fileName().toUtf8() + " */\n");
    }
    if (windows) {
        writeFile(toolchain() + u"/lib/SDL3.lib"_s, "sdl3");
        writeFile(toolchain() + u"/lib/clang/19/lib/windows/clang_rt.builtins-x86_64.lib"_s,
                  "builtins");
        writeFile(runtimeFolder() + u"/ThirdParty/SDL/include/SDL3/SDL.h"_s, "");
        writeFile(m_root + u"/Morvane.IDE/MVIcon.ico"_s, threeImageIcon());
    }
}

QString FakeToolchainWorkspace::applicationFolder() const {
    return m_root + u"/Morvane.IDE/bin"_s;
}

QString FakeToolchainWorkspace::toolchain() const {
    return m_root + (m_platform == RuntimePlatform::Windows ? u"/Toolchain/win-x86_64"_s
                                                            : u"/Toolchain/linux-x86_64"_s);
}

QString FakeToolchainWorkspace::runtimeFolder() const {
    return m_root + u"/MorvaneRuntime"_s;
}

QString FakeToolchainWorkspace::runtimeLibrary() const {
    return toolchain() + (m_platform == RuntimePlatform::Windows ? u"/lib/MorvaneRuntime.lib"_s
                                                                 : u"/lib/libMorvaneRuntime.a"_s);
}

QString FakeToolchainWorkspace::runtimeObject() const {
    return toolchain() + (m_platform == RuntimePlatform::Windows ? u"/lib/MorvaneRuntime.obj"_s
                                                                 : u"/lib/libMorvaneRuntime.o"_s);
}

QString FakeToolchainWorkspace::runtimeSource() const {
    return runtimeFolder() + (m_platform == RuntimePlatform::Windows
                                  ? u"/MorvaneRuntime.Windows.c"_s
                                  : u"/MorvaneRuntime.Linux.c"_s);
}

QString FakeToolchainWorkspace::executable() const {
    return m_root + (m_platform == RuntimePlatform::Windows ? u"/out/demo.exe"_s : u"/out/demo"_s);
}

// The header comes first and the platform's source last. The order is part of the result, so keep
// it when adding a part.
QStringList FakeToolchainWorkspace::runtimeInputs() const {
    const QString r = runtimeFolder();
    if (m_platform == RuntimePlatform::Windows)
        return {r + u"/MorvaneRuntime.h"_s,
                r + u"/cute_tiled.h"_s,
                r + u"/MorvaneRuntime.Core.inl"_s,
                r + u"/MorvaneRuntime.CoreAudio.inl"_s,
                r + u"/MorvaneRuntime.CoreInput.inl"_s,
                r + u"/MorvaneRuntime.CoreFile.inl"_s,
                r + u"/ThirdParty/stb_image.h"_s,
                r + u"/MorvaneRuntime.GamePhysics.inl"_s,
                r + u"/MorvaneRuntime.Windows.c"_s};
    // Every part of the runtime folder, in name order.
    return {r + u"/MorvaneRuntime.h"_s,
            r + u"/MorvaneRuntime.Core.inl"_s,
            r + u"/MorvaneRuntime.CoreAudio.inl"_s,
            r + u"/MorvaneRuntime.CoreFile.inl"_s,
            r + u"/MorvaneRuntime.CoreInput.inl"_s,
            r + u"/MorvaneRuntime.GamePhysics.inl"_s,
            r + u"/MorvaneRuntime.Graphics.inl"_s,
            r + u"/MorvaneRuntime.Images.inl"_s,
            r + u"/MorvaneRuntime.Particles.inl"_s,
            r + u"/MorvaneRuntime.Text.inl"_s,
            r + u"/MorvaneRuntime.TiledMaps.inl"_s,
            r + u"/MorvaneRuntime.Video.inl"_s,
            r + u"/MorvaneRuntime.Linux.c"_s};
}

QString FakeToolchainWorkspace::toolPath(const QString &tool) const {
    return toolchain() + u"/bin/"_s + tool;
}

// Made anew on each call from the current root, so after moveWorkspace the next builder works in
// the new place.
NativeExecutableBuilder FakeToolchainWorkspace::builder() const {
    return NativeExecutableBuilder(m_platform, applicationFolder());
}

QString FakeToolchainWorkspace::build(const QString &cSource) {
    QString log;
    QTextStream stream(&log);
    builder().Build(cSource, executable(), &stream);
    // The text must leave the stream's buffer before log is returned.
    stream.flush();
    return log;
}

// Carries a non-ASCII letter and lacks a final line break, so a build with it exercises both the
// encoding and the ending of the last line.
QString FakeToolchainWorkspace::defaultProgram() {
    return QStringLiteral("#include \"MorvaneRuntime.h\"\nint main(void)\n{\n"
                          "    MorvaneRuntime_DebugPrint(\"caf\u00e9\");\n    return 0;\n}");
}

// Reads the records back as one entry per tool run, in the order of their numbers. A missing calls
// folder gives an empty list.
std::vector<ToolCall> FakeToolchainWorkspace::calls() const {
    const QDir folder(toolchain() + u"/calls"_s);
    std::vector<std::pair<int, ToolCall>> numbered;
    for (const QString &name : folder.entryList({u"*.args"_s}, QDir::Files)) {
        const QStringList parts = name.split(u'.');
        ToolCall call;
        call.RecordBase = folder.filePath(name.chopped(5));
        // The tool name may itself contain dots: "12.clang.exe.args" splits into four parts, and
        // the middle two join to "clang.exe". RecordBase keeps the path without ".args".
        call.Tool = QStringList(parts.mid(1, parts.size() - 2)).join(u'.');
        const QString text = QString::fromUtf8(readFile(folder.filePath(name)));
        call.Arguments = text.split(u'\n');
        // Each argument ends with a line break, so the split leaves an empty last entry that is no
        // argument.
        call.Arguments.removeLast();
        numbered.emplace_back(parts.first().toInt(), call);
    }
    // Sorts by number because the folder lists by name, where 10 would come before 2.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ToolCall> result;
    for (auto &[number, call] : numbered)
        result.push_back(call);
    return result;
}

QStringList FakeToolchainWorkspace::calledTools() const {
    QStringList tools;
    for (const ToolCall &call : calls())
        tools.append(call.Tool);
    return tools;
}

// Removes the records of earlier builds, so that calls then reports only what runs afterwards.
void FakeToolchainWorkspace::clearCalls() const {
    QDir(toolchain() + u"/calls"_s).removeRecursively();
}

// Stores the content in a file named tool.aspect in the behaviour folder; a second call for the
// same pair replaces the first.
void FakeToolchainWorkspace::setBehaviour(const QString &tool, const QString &aspect,
                                          const QByteArray &content) const {
    writeFile(toolchain() + u"/behaviour/"_s + tool + u'.' + aspect, content);
}

void FakeToolchainWorkspace::moveWorkspace(const QString &newName) {
    const QString moved = m_temporary.filePath(newName);
    ASSERT_TRUE(QDir().rename(m_root, moved));
    // Changed only once the rename has worked. Paths fetched before the move still name the old
    // folder and must be asked for again.
    m_root = moved;
}

} // namespace BuilderTests
