#include "NativeExecutableBuilder.h"

#include "BuildFileSystem.h"
#include "BuildLog.h"
#include "ChildProcess.h"
#include "ToolchainProfile.h"
#include "support/ArgumentChecks.h"
#include "support/Errors.h"
#include "support/PathRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <future>

namespace Morvane {

namespace {

QMutex toolchainPathOverrideMutex;
std::optional<QString> toolchainPathOverride;

// Removes a temporary file on every way out of the scope that made it.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::optional<QString> path)
        : m_path(std::move(path)) {}
    ~TemporaryFileGuard() {
        if (m_path)
            QFile::remove(*m_path);
    }
    TemporaryFileGuard(const TemporaryFileGuard &) = delete;
    TemporaryFileGuard &operator=(const TemporaryFileGuard &) = delete;

private:
    std::optional<QString> m_path;
};

// The folder part of a path, or none when the path names only a file.
std::optional<QString> namedFolder(const QString &path) {
    const QString normalized = QDir::fromNativeSeparators(path);
    const qsizetype slash = normalized.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return slash == 0 ? QStringLiteral("/") : normalized.left(slash);
}

// What the clang runs of a build left behind must hold: a started, successful run and, after
// the link, the executable.
void requireClangSucceeded(const ChildProcessResult &result, const QString &executableFile,
                           bool linked = true) {
    if (!result.Started)
        throw InvalidOperationError(QStringLiteral("Failed to start clang toolset process."));
    if (!result.Succeeded || (linked && !fileExists(executableFile)))
        throw InvalidOperationError(appendProcessOutput(QStringLiteral("clang failed to build '") +
                                                            executableFile + QStringLiteral("'."),
                                                        result));
}

// One copy of the program: the compile input compiled into an object beside the executable,
// with the macros that MorvaneRuntime.h and the entry it defines tell the copies apart by.
struct ProgramCopy {
    QStringList Defines;
    QString ObjectFile;
};

ProgramCopy programCopyWithDebugHooks(const QString &executableFile) {
    return {{QStringLiteral("-Dmain=MorvaneProgram_DebugMain")},
            executableFile + QStringLiteral(".debug.o")};
}

ProgramCopy programCopyWithoutDebugHooks(const QString &executableFile) {
    return {{QStringLiteral("-DMORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS"),
             QStringLiteral("-Dmain=MorvaneProgram_PlainMain")},
            executableFile + QStringLiteral(".plain.o")};
}

ChildProcessResult compileProgramCopy(const QString &clang, const QStringList &commonArguments,
                                      const ProgramCopy &copy, const QByteArray &compileInput) {
    QStringList arguments = commonArguments;
    arguments << copy.Defines << QStringLiteral("-c") << QStringLiteral("-x") << QStringLiteral("c")
              << QStringLiteral("-") << QStringLiteral("-o") << copy.ObjectFile;
    return runChildProcess(clang, arguments, compileInput);
}

// Compiles both copies at once and returns the first copy's run; a failure of either is the
// build's failure. Returns only after both clang runs have ended.
ChildProcessResult compileProgramCopies(const QString &clang, const QStringList &commonArguments,
                                        const std::array<ProgramCopy, 2> &copies,
                                        const QByteArray &compileInput,
                                        const QString &executableFile) {
    std::future<ChildProcessResult> second = std::async(
        std::launch::async, compileProgramCopy, clang, commonArguments, copies[1], compileInput);
    const ChildProcessResult first =
        compileProgramCopy(clang, commonArguments, copies[0], compileInput);
    const ChildProcessResult secondResult = second.get();
    requireClangSucceeded(first, executableFile, false);
    requireClangSucceeded(secondResult, executableFile, false);
    return first;
}
} // namespace

NativeExecutableBuilder::NativeExecutableBuilder(RuntimePlatform platform,
                                                 QString applicationDirectory)
    : m_platform(platform)
    , m_applicationDirectory(std::move(applicationDirectory)) {
    if (!toolchainProfile(platform).canBuild())
        throw ArgumentError(QStringLiteral("platform"),
                            QStringLiteral("Native builds are not supported on this platform."));
}

const NativeExecutableBuilder &NativeExecutableBuilder::Default() {
    static const NativeExecutableBuilder shared;
    return shared;
}

std::optional<QString> NativeExecutableBuilder::ToolchainPathOverride() {
    const QMutexLocker lock(&toolchainPathOverrideMutex);
    return toolchainPathOverride;
}

void NativeExecutableBuilder::SetToolchainPathOverride(const std::optional<QString> &path) {
    const QMutexLocker lock(&toolchainPathOverrideMutex);
    if (path && !path->trimmed().isEmpty())
        toolchainPathOverride = path;
    else
        toolchainPathOverride.reset();
}

const QStringList &NativeExecutableBuilder::WindowsSystemLibraries() {
    return toolchainProfile(RuntimePlatform::Windows).SystemLibraries;
}

const ToolchainProfile &NativeExecutableBuilder::profile() const {
    return toolchainProfile(m_platform);
}

QString NativeExecutableBuilder::executablePathFor(const QString &sourceFullPath) const {
    requireNotBlank(sourceFullPath, QStringLiteral("sourceFullPath"));
    const qsizetype nameStart = QDir::fromNativeSeparators(sourceFullPath).lastIndexOf(u'/') + 1;
    const qsizetype dot = sourceFullPath.lastIndexOf(u'.');
    const QString extension = profile().ExecutableExtension;
    QString executable;
    if (dot < nameStart)
        executable = sourceFullPath + extension;
    else if (dot == nameStart && extension.isEmpty())
        executable = sourceFullPath; // ".mv" has no stem to keep
    else
        executable = sourceFullPath.left(dot) + extension;
    if (samePath(executable, sourceFullPath))
        throw IoError(sourceFullPath,
                      QStringLiteral("Cannot build '") + sourceFullPath +
                          QStringLiteral("': the executable would overwrite the source file. "
                                         "Rename the source file to end in .mv."));
    return executable;
}

void NativeExecutableBuilder::AddCommonClangCompilationArguments(QStringList &argumentList,
                                                                 RuntimePlatform platform) {
    argumentList.append(toolchainProfile(platform).CommonClangArguments);
}

void NativeExecutableBuilder::AddLinkerArgument(QStringList &argumentList,
                                                const QString &linkerArgument) {
    requireNotBlank(linkerArgument, QStringLiteral("linkerArgument"));
    argumentList << QStringLiteral("-Xlinker") << linkerArgument;
}

void NativeExecutableBuilder::Build(const QString &cSource, const QString &executableFile,
                                    QTextStream *log) const {
    requireNotBlank(cSource, QStringLiteral("cSource"));
    requireNotBlank(executableFile, QStringLiteral("executableFile"));
    const ToolchainProfile &profile = this->profile();

    const std::optional<QString> workspace = TryFindWorkspaceRoot();
    const QString toolchain = ResolveToolchainRoot(workspace, m_platform);
    const QString clang =
        ResolveToolPath(toolchain, profile.ClangNames, profile.SearchesPathForTools);
    const QString archiver =
        ResolveToolPath(toolchain, profile.ArchiverNames, profile.SearchesPathForTools);
    const QString strip =
        ResolveToolPath(toolchain, profile.StripNames, profile.SearchesPathForTools);
    const QString runtimeSource = ResolveRuntimeSourcePath(workspace, m_platform);
    const std::optional<QString> headerOnDisk = ResolveRuntimeHeaderPath(workspace);
    const QString runtimeLibrary =
        joinPath(toolchain, QStringLiteral("lib/") + profile.RuntimeLibraryFileName);

    std::optional<QString> compilerRuntime;
    if (!profile.CompilerRuntimeLibraryFileName.isEmpty())
        compilerRuntime =
            FindCompilerRuntimeLibrary(toolchain, profile.CompilerRuntimeLibraryFileName);
    const QString sdlLibrary = ResolveSdlLibraryPath(toolchain, m_platform);
    const std::optional<QString> icon =
        profile.EmbedsApplicationIcon ? FindApplicationIconPath(workspace) : std::nullopt;
    const std::optional<QString> headerText = LoadRuntimeHeaderText(workspace);

    EnsureFileExists(clang, QStringLiteral("clang toolset executable was not found"));
    EnsureFileExists(sdlLibrary, profile.SdlLibraryMissingMessage);
    if (!headerText)
        throw FileNotFoundError(QStringLiteral("MorvaneRuntime.h"),
                                QStringLiteral("Morvane runtime header was not found."));

    if (headerOnDisk && RuntimeLibraryCanBeRebuilt(*headerOnDisk, runtimeSource)) {
        const QString runtimeFolder = QFileInfo(*headerOnDisk).path();
        const QStringList inputs = GetRuntimeInputPaths(runtimeFolder, runtimeSource, m_platform);
        const bool inputsComplete = std::all_of(inputs.begin(), inputs.end(), fileExists);
        if (inputsComplete && RuntimeLibraryNeedsRebuild(runtimeLibrary, inputs)) {
            writeLogLine(log, QStringLiteral("Rebuilding runtime library '") + runtimeLibrary +
                                  QStringLiteral("' because it is missing or out of date."));
            BuildRuntimeLibrary(clang, archiver, runtimeFolder, runtimeSource, runtimeLibrary, log,
                                m_platform);
        }
    }

    EnsureFileExists(runtimeLibrary, QStringLiteral("Morvane runtime library was not found"));
    if (compilerRuntime)
        EnsureFileExists(*compilerRuntime,
                         QStringLiteral("clang compiler runtime library was not found"));

    writeLogLine(log, QStringLiteral("Using toolchain '") + toolchain + QStringLiteral("'."));

    if (const auto folder = namedFolder(executableFile))
        createDirectoryWithParents(*folder);

    std::optional<QString> iconResource;
    if (icon) {
        iconResource = GetIconResourcePath(executableFile);
        writeLogLine(log, QStringLiteral("Embedding icon '") + *icon + QStringLiteral("'."));
        CreateIconResource(*icon, *iconResource);
    }
    const TemporaryFileGuard iconResourceGuard(iconResource);

    deleteFileIfExists(executableFile);

    const QByteArray compileInput = PrepareCompilationSource(cSource, *headerText).toUtf8();
    writeLogLine(log, QStringLiteral("Linking '") + executableFile + QStringLiteral("'."));

    QStringList arguments;
    AddCommonClangCompilationArguments(arguments, m_platform);
    arguments << QStringLiteral("-fuse-ld=lld");
    for (const QString &linkerArgument : profile.LeadingLinkerArguments)
        AddLinkerArgument(arguments, linkerArgument);
    QByteArray linkInput = compileInput;
    QStringList programObjects;
    std::optional<TemporaryFileGuard> debugObjectGuard, plainObjectGuard;
    if (profile.LinksProgramWithoutDebugHooks) {
        const ProgramCopy debugCopy = programCopyWithDebugHooks(executableFile);
        const ProgramCopy plainCopy = programCopyWithoutDebugHooks(executableFile);
        debugObjectGuard.emplace(debugCopy.ObjectFile);
        plainObjectGuard.emplace(plainCopy.ObjectFile);
        const ChildProcessResult compiled =
            compileProgramCopies(clang, profile.CommonClangArguments, {debugCopy, plainCopy},
                                 compileInput, executableFile);
        WriteProcessOutput(log, {compiled.StandardOutput, compiled.StandardError});
        arguments << QStringLiteral("-DMORVANE_RUNTIME_PROGRAM_ENTRY");
        linkInput = headerText->toUtf8();
        programObjects << debugCopy.ObjectFile << plainCopy.ObjectFile;
    }
    arguments << QStringLiteral("-x") << QStringLiteral("c") << QStringLiteral("-")
              << QStringLiteral("-x") << QStringLiteral("none") << programObjects << runtimeLibrary
              << sdlLibrary;
    if (compilerRuntime)
        arguments << *compilerRuntime;
    if (iconResource)
        arguments << *iconResource;
    arguments << profile.systemLibraryArguments();
    for (const QString &linkerArgument : profile.LinkerArguments)
        AddLinkerArgument(arguments, linkerArgument);
    arguments << QStringLiteral("-o") << executableFile;

    const ChildProcessResult linked = runChildProcess(clang, arguments, linkInput);
    requireClangSucceeded(linked, executableFile);
    WriteProcessOutput(log, {linked.StandardOutput, linked.StandardError});
    TryStripBinary(strip, executableFile, log);
}

} // namespace Morvane
