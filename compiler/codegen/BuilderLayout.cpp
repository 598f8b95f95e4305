// Where a native build finds the workspace, the toolchain, the runtime sources and the icon.

#include "NativeExecutableBuilder.h"

#include "BuildFileSystem.h"
#include "ToolchainProfile.h"
#include "support/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace Morvane {

namespace {

const QString workspaceMarkerFiles[] = {
    QStringLiteral("Morvane.slnx"),
    QStringLiteral("Morvane.Windows.slnx"),
    QStringLiteral("Morvane.macOS.slnx"),
    QStringLiteral("CMakeLists.txt"),
};

// A marker file alone is not enough, since a CMakeLists.txt can lie in many folders; the Toolchain
// and MorvaneRuntime folders must stand beside it.
bool isWorkspaceRoot(const QString &folder) {
    const bool hasMarker =
        std::any_of(std::begin(workspaceMarkerFiles), std::end(workspaceMarkerFiles),
                    [&](const QString &marker) { return fileExists(joinPath(folder, marker)); });
    return hasMarker && directoryExists(joinPath(folder, QStringLiteral("Toolchain"))) &&
           directoryExists(joinPath(folder, QStringLiteral("MorvaneRuntime")));
}

// Folders of PATH that name themselves absolutely: an empty or relative entry would let the
// current folder supply a tool.
QStringList absoluteSearchPath() {
    QStringList folders;
    const QStringList entries =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    return folders;
}

QString runningExecutableDirectory() {
    // applicationDirPath needs a living application object. Without one, the Linux link to the
    // running executable is followed instead, and where that link does not exist the call throws.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    throw InvalidOperationError(QStringLiteral("The application folder is unknown."));
}

} // namespace

// A folder set on the builder wins over the running program's own, so one setting redirects the
// lookups below that fall back to the application folder.
QString NativeExecutableBuilder::applicationDirectory() const {
    return m_applicationDirectory.isEmpty() ? runningExecutableDirectory() : m_applicationDirectory;
}

std::optional<QString> NativeExecutableBuilder::TryFindWorkspaceRoot() const {
    return TryFindWorkspaceRoot(applicationDirectory());
}

// Climbs from the start folder, which is tested first, and returns the first folder that
// qualifies, so the innermost workspace wins. Starting at /w/build/bin with the workspace at /w,
// three folders are tested.
std::optional<QString> NativeExecutableBuilder::TryFindWorkspaceRoot(const QString &startFolder) {
    QDir folder(QDir::cleanPath(QFileInfo(startFolder).absoluteFilePath()));
    while (true) {
        if (isWorkspaceRoot(folder.path()))
            return folder.path();
        // cdUp returns false at the file-system root, which ends the loop when no folder
        // qualified.
        if (!folder.cdUp())
            return std::nullopt;
    }
}

QString NativeExecutableBuilder::ResolveToolchainRoot(const std::optional<QString> &workspaceRoot,
                                                      RuntimePlatform platform) const {
    const QString directoryName = GetToolchainDirectoryName(platform);
    const QString application = applicationDirectory();
    // An override replaces the whole root, including the platform's folder name. A relative one is
    // taken from the application folder, even when a workspace was found.
    if (const auto chosen = ToolchainPathOverride())
        return joinPath(application, *chosen);
    return joinPath(workspaceRoot.value_or(application),
                    QStringLiteral("Toolchain/") + directoryName);
}

QString NativeExecutableBuilder::GetToolchainDirectoryName(RuntimePlatform platform) {
    return toolchainProfile(platform).ToolchainDirectoryName;
}

QString NativeExecutableBuilder::GetRuntimeSourceFileName(RuntimePlatform platform) {
    return toolchainProfile(platform).RuntimeSourceFileName;
}

std::optional<QString>
NativeExecutableBuilder::ResolveRuntimeHeaderPath(const std::optional<QString> &workspaceRoot) {
    // This lookup knows only the workspace; its empty result is what sends LoadRuntimeHeaderText
    // to the embedded copy.
    if (!workspaceRoot)
        return std::nullopt;
    const QString path =
        joinPath(*workspaceRoot, QStringLiteral("MorvaneRuntime/MorvaneRuntime.h"));
    if (!fileExists(path))
        return std::nullopt;
    return path;
}

// Unlike the header lookup, this one does not test for the file. It names the expected place,
// which is under the application folder when there is no workspace.
QString
NativeExecutableBuilder::ResolveRuntimeSourcePath(const std::optional<QString> &workspaceRoot,
                                                  RuntimePlatform platform) const {
    return joinPath(workspaceRoot.value_or(applicationDirectory()),
                    QStringLiteral("MorvaneRuntime/") + GetRuntimeSourceFileName(platform));
}

// The list of names must not be empty. Only the first name is tried in the toolchain's bin folder,
// while the PATH search tries them all in order. When nothing is found the toolchain path is still
// returned, so a result does not prove that the tool exists.
QString NativeExecutableBuilder::ResolveToolPath(const QString &toolchainRoot,
                                                 const QStringList &names, bool searchPath) {
    const QString inToolchain = joinPath(toolchainRoot, QStringLiteral("bin/") + names.first());
    if (fileExists(inToolchain) || !searchPath)
        return inToolchain;
    const QStringList folders = absoluteSearchPath();
    if (folders.isEmpty())
        return inToolchain; // an empty list would make the lookup fall back to all of PATH
    // Names form the outer loop, so an earlier name found in the last folder beats a later name
    // found in the first.
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name, folders);
        if (!found.isEmpty())
            return found;
    }
    return inToolchain;
}

// joinPath returns an absolute entry unchanged, so a profile can name a library outside the
// toolchain folder.
QString NativeExecutableBuilder::ResolveSdlLibraryPath(const QString &toolchainRoot,
                                                       RuntimePlatform platform) {
    return joinPath(toolchainRoot, toolchainProfile(platform).SdlLibrary);
}

QString NativeExecutableBuilder::ResolveSdlIncludeDirectory(const QString &runtimeFolder,
                                                            RuntimePlatform platform) {
    return joinPath(runtimeFolder, toolchainProfile(platform).SdlIncludeDirectory);
}

QString NativeExecutableBuilder::FindCompilerRuntimeLibrary(const QString &toolchainRoot,
                                                            const QString &fileName) {
    // The iterator would merely come up empty for a missing folder, so that case is tested first
    // and gets its own error.
    if (!directoryExists(toolchainRoot))
        throw DirectoryNotFoundError(toolchainRoot);
    // The library may lie at any depth below the root. The search ends at the first match, and
    // QDirIterator gives no sorted order.
    QDirIterator files(toolchainRoot, {fileName}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        throw FileNotFoundError(fileName,
                                QStringLiteral("clang compiler runtime library was not found."));
    return files.next();
}

// The workspace icon comes before the one beside the application. Finding neither is not an error
// here; the result is just empty.
std::optional<QString> NativeExecutableBuilder::FindApplicationIconPath(
    const std::optional<QString> &workspaceRoot) const {
    if (workspaceRoot) {
        const QString inWorkspace =
            joinPath(*workspaceRoot, QStringLiteral("Morvane.IDE/MVIcon.ico"));
        if (fileExists(inWorkspace))
            return inWorkspace;
    }
    const QString besideApplication =
        joinPath(applicationDirectory(), QStringLiteral("MVIcon.ico"));
    if (fileExists(besideApplication))
        return besideApplication;
    return std::nullopt;
}

// Swaps the last extension for .icon.res and stays in the same folder: out/game.v2.exe gives
// out/game.v2.icon.res. A bare game.exe has no folder, so its resource goes to the application
// folder.
QString NativeExecutableBuilder::GetIconResourcePath(const QString &executableFile) const {
    const QString path = QDir::fromNativeSeparators(executableFile);
    const qsizetype slash = path.lastIndexOf(u'/');
    // For a file directly under the root the slash is at 0, and keeping at least one character
    // makes the folder "/" and not an empty text.
    const QString folder =
        slash < 0 ? applicationDirectory() : path.left(qMax<qsizetype>(slash, 1));
    const QString fileName = path.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    return joinPath(folder, stem + QStringLiteral(".icon.res"));
}

// Header inputs and source inputs have separate base folders, since the runtime source need not
// lie in runtimeFolder. The paths are only put together, without testing that the files exist.
QStringList NativeExecutableBuilder::GetRuntimeInputPaths(const QString &runtimeFolder,
                                                          const QString &runtimeSourcePath,
                                                          RuntimePlatform platform) {
    const ToolchainProfile &profile = toolchainProfile(platform);
    const QString sourceFolder = QFileInfo(runtimeSourcePath).path();
    QStringList inputs;
    for (const QString &input : profile.HeaderFolderInputs)
        inputs.append(joinPath(runtimeFolder, input));
    for (const QString &input : profile.SourceFolderInputs)
        inputs.append(joinPath(sourceFolder, input));
    inputs.append(runtimeSourcePath);
    return inputs;
}

std::optional<QString>
NativeExecutableBuilder::LoadRuntimeHeaderText(const std::optional<QString> &workspaceRoot) {
    // The workspace header wins over the embedded one, so an edit to it shows at the next load
    // without rebuilding this program.
    if (const auto onDisk = ResolveRuntimeHeaderPath(workspaceRoot))
        return readTextDetectingBom(*onDisk);
    const QString embedded = QStringLiteral(":/MorvaneRuntime/MorvaneRuntime.h");
    if (!QFileInfo::exists(embedded))
        return std::nullopt;
    return readTextDetectingBom(embedded);
}

} // namespace Morvane
