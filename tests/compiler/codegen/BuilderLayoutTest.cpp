/*
 * Checks where the builder looks for the workspace, toolchain, tools, runtime sources and icon,
 * and how it names its output. The tests build small folder trees in the fixture's temporary
 * directory and compare the resolved paths with the expected ones. The toolchain override, the
 * current folder and PATH belong to the whole process, so the fixture puts them back after each
 * test.
 */
#include "FakeToolchainWorkspace.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Morvane;
using namespace BuilderTests;
using namespace Qt::Literals::StringLiterals;

namespace {

using Builder = NativeExecutableBuilder;

class BuilderLayout : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temporary.isValid()); }
    // Runs before m_temporary is destroyed, so the process has left the temporary directory by the
    // time that is deleted. The override is cleared rather than restored: a test starts without
    // one.
    void TearDown() override {
        Builder::SetToolchainPathOverride(std::nullopt);
        QDir::setCurrent(m_savedCurrentFolder);
        qputenv("PATH", m_savedPath);
    }

    QString path(const QString &relative) const { return m_temporary.filePath(relative); }

    // Makes the least that counts as a workspace: a marker file and the two folders beside it.
    void makeWorkspace(const QString &folder, const QString &marker) const {
        writeFile(path(folder + u'/' + marker), "");
        QDir().mkpath(path(folder + u"/Toolchain"_s));
        QDir().mkpath(path(folder + u"/MorvaneRuntime"_s));
    }

    QTemporaryDir m_temporary;
    // Member initialisers run before the test body, so these hold the values from before it
    // changes them.
    QString m_savedCurrentFolder = QDir::currentPath();
    QByteArray m_savedPath = qgetenv("PATH");
};

TEST_F(BuilderLayout, WorkspaceRootIsTheNearestFolderWithAMarkerAndBothSubFolders) {
    for (const QString &marker : {u"Morvane.slnx"_s, u"Morvane.Windows.slnx"_s,
                                  u"Morvane.macOS.slnx"_s, u"CMakeLists.txt"_s}) {
        const QString folder = u"with "_s + marker;
        makeWorkspace(folder, marker);
        // The search starts three levels down and has to climb through c, b and a.
        QDir().mkpath(path(folder + u"/a/b/c"_s));
        EXPECT_EQ(Builder::TryFindWorkspaceRoot(path(folder + u"/a/b/c"_s)), path(folder))
            << marker.toStdString();
        // The starting folder is itself a candidate.
        EXPECT_EQ(Builder::TryFindWorkspaceRoot(path(folder)), path(folder));
    }

    // Both folders qualify here, so the search has to stop at the first match on the way up
    // instead of going on to the outermost one.
    makeWorkspace(u"outer"_s, u"CMakeLists.txt"_s);
    makeWorkspace(u"outer/inner"_s, u"Morvane.slnx"_s);
    EXPECT_EQ(Builder::TryFindWorkspaceRoot(path(u"outer/inner/MorvaneRuntime"_s)),
              path(u"outer/inner"_s));
}

TEST_F(BuilderLayout, FolderMissingAPartIsNoWorkspace) {
    makeWorkspace(u"no toolchain"_s, u"CMakeLists.txt"_s);
    QDir(path(u"no toolchain/Toolchain"_s)).removeRecursively();
    makeWorkspace(u"marker is a folder"_s, u"Toolchain"_s);
    QDir().mkpath(path(u"marker is a folder/Morvane.slnx"_s));
    QDir().mkpath(path(u"no marker/Toolchain"_s));
    QDir().mkpath(path(u"no marker/MorvaneRuntime"_s));
    writeFile(path(u"runtime is a file/CMakeLists.txt"_s), "");
    QDir().mkpath(path(u"runtime is a file/Toolchain"_s));
    // A plain file with the right name does not stand in for the runtime folder.
    writeFile(path(u"runtime is a file/MorvaneRuntime"_s), "");
    // The search goes on above the temporary directory, so an empty result also depends on no
    // parent of it being a workspace.
    for (const QString &folder :
         {u"no toolchain"_s, u"marker is a folder"_s, u"no marker"_s, u"runtime is a file"_s})
        EXPECT_EQ(Builder::TryFindWorkspaceRoot(path(folder)), std::nullopt)
            << folder.toStdString();
}

// A project folder the IDE was started from must not supply the toolchain.
TEST_F(BuilderLayout, TheCurrentFolderIsNeverSearched) {
    // The current folder is made a complete workspace, so a lookup that fell back on it would
    // succeed and fail the test.
    makeWorkspace(u"current"_s, u"CMakeLists.txt"_s);
    QDir().mkpath(path(u"application"_s));
    ASSERT_TRUE(QDir::setCurrent(path(u"current"_s)));

    const Builder builder(RuntimePlatform::Linux, path(u"application"_s));
    EXPECT_EQ(builder.TryFindWorkspaceRoot(), std::nullopt);
    // Without a workspace, the application folder is the base for both the toolchain and the
    // runtime source.
    EXPECT_EQ(builder.ResolveToolchainRoot(std::nullopt, RuntimePlatform::Linux),
              path(u"application/Toolchain/linux-x86_64"_s));
    EXPECT_EQ(builder.ResolveRuntimeSourcePath(std::nullopt, RuntimePlatform::Linux),
              path(u"application/MorvaneRuntime/MorvaneRuntime.Linux.c"_s));

    // A relative override is resolved against the application folder, which differs from the
    // current folder here.
    Builder::SetToolchainPathOverride(u"chosen/toolchain"_s);
    EXPECT_EQ(builder.ResolveToolchainRoot(std::nullopt, RuntimePlatform::Linux),
              path(u"application/chosen/toolchain"_s));
}

TEST_F(BuilderLayout, ToolchainRootFollowsTheOverrideThenTheWorkspace) {
    const Builder builder(RuntimePlatform::Windows, path(u"app"_s));
    const std::optional<QString> workspace = path(u"ws"_s);
    // The builder was made for Windows, yet the platform passed in the call picks the subfolder.
    EXPECT_EQ(builder.ResolveToolchainRoot(workspace, RuntimePlatform::Windows),
              path(u"ws/Toolchain/win-x86_64"_s));
    EXPECT_EQ(builder.ResolveToolchainRoot(workspace, RuntimePlatform::Linux),
              path(u"ws/Toolchain/linux-x86_64"_s));
    EXPECT_EQ(builder.ResolveToolchainRoot(workspace, RuntimePlatform::MacOs),
              path(u"ws/Toolchain/macos-arm64"_s));

    // A null, an empty and a whitespace-only override all read back as no override, and the
    // workspace's toolchain applies.
    for (const std::optional<QString> &blank :
         {std::optional<QString>(), std::optional(u""_s), std::optional(u"  \t"_s)}) {
        Builder::SetToolchainPathOverride(blank);
        EXPECT_EQ(Builder::ToolchainPathOverride(), std::nullopt);
        EXPECT_EQ(builder.ResolveToolchainRoot(workspace, RuntimePlatform::Windows),
                  path(u"ws/Toolchain/win-x86_64"_s));
    }
    // An absolute override is used whole: no platform subfolder is appended, and the trailing
    // slash is dropped.
    Builder::SetToolchainPathOverride(path(u"elsewhere/tools/"_s));
    EXPECT_EQ(builder.ResolveToolchainRoot(workspace, RuntimePlatform::Windows),
              path(u"elsewhere/tools"_s));
}

TEST_F(BuilderLayout, LinuxToolsComeFromTheToolchainThenFromAbsolutePathFolders) {
    // The names stand in order of preference, with the plain one first.
    const QStringList names = {u"clang"_s, u"clang-16"_s, u"clang-15"_s, u"clang-14"_s};
    const QString toolchain = path(u"tc"_s);
    auto addTool = [&](const QString &file) {
        writeFile(path(file), "#!/bin/sh\n");
        makeExecutable(path(file));
    };
    // This tool has the preferred name and lies below the folder that becomes current, so it would
    // win if relative PATH entries were searched.
    addTool(u"relative/clang"_s);
    addTool(u"first/clang-14"_s);
    addTool(u"second/clang-15"_s);
    ASSERT_TRUE(QDir::setCurrent(m_temporary.path()));
    // The list holds a relative entry, an empty one, which by POSIX convention means the current
    // folder, and two absolute ones.
    qputenv(
        "PATH",
        QStringLiteral("relative::%1:%2").arg(path(u"first"_s), path(u"second"_s)).toLocal8Bit());

    // A better name beats an earlier folder: clang-15 in the second folder wins over clang-14 in
    // the first. A search folder by folder would return clang-14.
    EXPECT_EQ(Builder::ResolveToolPath(toolchain, names, true), path(u"second/clang-15"_s));
    // With false, PATH is left out. The result is then the first name in the toolchain's bin
    // folder, even though no such file exists yet.
    EXPECT_EQ(Builder::ResolveToolPath(toolchain, names, false), path(u"tc/bin/clang"_s));

    // Once the toolchain has its own clang, it wins over the tools on PATH.
    addTool(u"tc/bin/clang"_s);
    EXPECT_EQ(Builder::ResolveToolPath(toolchain, names, true), path(u"tc/bin/clang"_s));

    // With nothing found anywhere, the path below the toolchain is returned again instead of an
    // error.
    qputenv("PATH", "relative");
    EXPECT_EQ(Builder::ResolveToolPath(path(u"none"_s), names, true), path(u"none/bin/clang"_s));
}

TEST_F(BuilderLayout, ExecutablePathReplacesTheExtensionPerPlatform) {
    const Builder windows(RuntimePlatform::Windows, path(u"app"_s));
    const Builder linux(RuntimePlatform::Linux, path(u"app"_s));
    // A null expectation means the call has to throw, because the executable would overwrite the
    // source. Only the last extension is replaced, so demo.old.mv gives demo.old.exe, and the dot
    // in the folder games.d does not count as one. On Linux a source without an extension would
    // keep its own name and is refused; on Windows the same holds for demo.exe.
    const struct {
        QString Source;
        QString OnWindows;
        QString OnLinux;
    } cases[] = {
        {u"/games/demo.mv"_s, u"/games/demo.exe"_s, u"/games/demo"_s},
        {u"/games/demo.old.mv"_s, u"/games/demo.old.exe"_s, u"/games/demo.old"_s},
        {u"/games/demo"_s, u"/games/demo.exe"_s, QString()},
        {u"/games.d/demo"_s, u"/games.d/demo.exe"_s, QString()},
        {u"/games/.mv"_s, u"/games/.exe"_s, QString()},
        {u"/games/demo.exe"_s, QString(), u"/games/demo"_s},
    };
    for (const auto &testCase : cases) {
        for (const auto &[builder, expected] :
             {std::pair{&windows, testCase.OnWindows}, std::pair{&linux, testCase.OnLinux}}) {
            if (!expected.isNull()) {
                EXPECT_EQ(builder->executablePathFor(testCase.Source), expected);
                continue;
            }
            // The call has to throw IoError; returning normally is recorded as a failure, and an
            // exception of another type escapes to the test framework.
            try {
                builder->executablePathFor(testCase.Source);
                ADD_FAILURE() << "accepted " << testCase.Source.toStdString();
            } catch (const IoError &error) {
                EXPECT_EQ(error.message(),
                          u"Cannot build '"_s + testCase.Source +
                              u"': the executable would overwrite the source file. Rename the "
                              "source file to end in .mv."_s);
            }
        }
    }
}

TEST_F(BuilderLayout, IconResourceLiesBesideTheExecutable) {
    const Builder builder(RuntimePlatform::Windows, path(u"app"_s));
    EXPECT_EQ(builder.GetIconResourcePath(u"/games/demo.exe"_s), u"/games/demo.icon.res"_s);
    EXPECT_EQ(builder.GetIconResourcePath(u"/games/demo.old.exe"_s), u"/games/demo.old.icon.res"_s);
    // A bare file name is taken relative to the application folder.
    EXPECT_EQ(builder.GetIconResourcePath(u"demo.exe"_s), path(u"app/demo.icon.res"_s));
    // In the root folder the result must not begin with a doubled slash.
    EXPECT_EQ(builder.GetIconResourcePath(u"/demo.exe"_s), u"/demo.icon.res"_s);
}

TEST_F(BuilderLayout, ApplicationIconPrefersTheWorkspaceCopy) {
    const Builder builder(RuntimePlatform::Windows, path(u"app"_s));
    const std::optional<QString> workspace = path(u"ws"_s);
    // The steps build on each other: first neither icon exists, then only the application's, then
    // the workspace's as well, which takes over.
    EXPECT_EQ(builder.FindApplicationIconPath(workspace), std::nullopt);
    writeFile(path(u"app/MVIcon.ico"_s), "icon");
    EXPECT_EQ(builder.FindApplicationIconPath(workspace), path(u"app/MVIcon.ico"_s));
    writeFile(path(u"ws/Morvane.IDE/MVIcon.ico"_s), "icon");
    EXPECT_EQ(builder.FindApplicationIconPath(workspace), path(u"ws/Morvane.IDE/MVIcon.ico"_s));
    // The workspace copy still exists, but it is not considered when no workspace is passed.
    EXPECT_EQ(builder.FindApplicationIconPath(std::nullopt), path(u"app/MVIcon.ico"_s));
}

TEST_F(BuilderLayout, RuntimeInputsInFingerprintOrder) {
    // List equality includes the order, so moving an entry fails the test. The physics part is
    // expected beside the source file in /s, while the header and the other parts come from /r.
    EXPECT_EQ(Builder::GetRuntimeInputPaths(u"/r"_s, u"/s/MorvaneRuntime.Windows.c"_s,
                                            RuntimePlatform::Windows),
              (QStringList{
                  u"/r/MorvaneRuntime.h"_s, u"/r/cute_tiled.h"_s, u"/r/MorvaneRuntime.Core.inl"_s,
                  u"/r/MorvaneRuntime.CoreAudio.inl"_s, u"/r/MorvaneRuntime.CoreInput.inl"_s,
                  u"/r/MorvaneRuntime.CoreFile.inl"_s, u"/r/ThirdParty/stb_image.h"_s,
                  u"/s/MorvaneRuntime.GamePhysics.inl"_s, u"/s/MorvaneRuntime.Windows.c"_s}));
    EXPECT_EQ(
        Builder::WindowsSystemLibraries(),
        (QStringList{u"kernel32"_s, u"user32"_s, u"gdi32"_s, u"winmm"_s, u"imm32"_s, u"ole32"_s,
                     u"oleaut32"_s, u"version"_s, u"uuid"_s, u"advapi32"_s, u"setupapi"_s,
                     u"shell32"_s, u"dinput8"_s, u"mfplat"_s, u"mfplay"_s, u"mfuuid"_s}));
}

TEST_F(BuilderLayout, RuntimeHeaderOnDiskHonoursAByteOrderMark) {
    // The three mark bytes have to be gone from the text, and the two bytes after "caf" have to
    // become one letter.
    writeFile(path(u"utf8/MorvaneRuntime/MorvaneRuntime.h"_s), "\xEF\xBB\xBFint caf\xC3\xA9;");
    EXPECT_EQ(Builder::LoadRuntimeHeaderText(path(u"utf8"_s)), u"int caf\u00e9;"_s);
    // The length is given because the bytes contain zeros, at which a C string would end. It is 2
    // for the mark plus 3 letters of 2 bytes each, 8 in all.
    writeFile(path(u"utf16/MorvaneRuntime/MorvaneRuntime.h"_s), QByteArray("\xFF\xFEi\0n\0t\0", 8));
    EXPECT_EQ(Builder::LoadRuntimeHeaderText(path(u"utf16"_s)), u"int"_s);
    // Without a mark the bytes are read as UTF-8.
    writeFile(path(u"plain/MorvaneRuntime/MorvaneRuntime.h"_s), "int caf\xC3\xA9;");
    EXPECT_EQ(Builder::LoadRuntimeHeaderText(path(u"plain"_s)), u"int caf\u00e9;"_s);
}

TEST_F(BuilderLayout, WithoutAWorkspaceTheHeaderComesFromTheEmbeddedCopy) {
    const QByteArray onDisk =
        readFile(QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h"));
    // Without this check, an unreadable header and an empty embedded copy would compare equal.
    ASSERT_FALSE(onDisk.isEmpty());
    EXPECT_EQ(Builder::LoadRuntimeHeaderText(std::nullopt), QString::fromUtf8(onDisk));
    // A workspace path that has no header falls back on the embedded copy too, without an error.
    EXPECT_EQ(Builder::LoadRuntimeHeaderText(path(u"no workspace"_s)), QString::fromUtf8(onDisk));
}

TEST_F(BuilderLayout, TheProjectItselfIsAWorkspace) {
    const QString binaries = QStringLiteral(MORVANE_BINARY_DIR "/bin");
    // Paths are compared as text, so the macro's spelling is normalised first.
    const QString project = QDir::cleanPath(QStringLiteral(MORVANE_SOURCE_DIR));
    // The root is found by climbing from the build folder, which works only if that lies below the
    // project. The added slash keeps a sibling such as "project-build" from passing as a folder
    // inside "project".
    if (!binaries.startsWith(project + u'/'))
        GTEST_SKIP() << "the build folder lies outside the project";
    EXPECT_EQ(Builder(RuntimePlatform::Linux, binaries).TryFindWorkspaceRoot(), project);
}

TEST_F(BuilderLayout, PlatformsWithoutABuildProfileAreRejected) {
    // One value is a named platform and the other lies outside the named ones; the constructor has
    // to reject both.
    for (const auto platform : {RuntimePlatform::MacOs, static_cast<RuntimePlatform>(7)}) {
        try {
            const Builder builder(platform, path(u"app"_s));
            ADD_FAILURE() << "accepted platform " << int(platform);
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.parameterName(), u"platform"_s);
        }
    }
    EXPECT_EQ(Builder::GetRuntimeSourceFileName(RuntimePlatform::Windows),
              u"MorvaneRuntime.Windows.c"_s);
    EXPECT_EQ(Builder::GetRuntimeSourceFileName(RuntimePlatform::Linux),
              u"MorvaneRuntime.Linux.c"_s);
    // Comparing addresses shows that repeated calls give the same object.
    EXPECT_EQ(&Builder::Default(), &Builder::Default());
    EXPECT_EQ(Builder::Default().platform(), RuntimePlatform::Linux);
}

} // namespace
