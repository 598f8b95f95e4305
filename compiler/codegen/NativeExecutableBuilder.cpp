/*
 * Runs clang to turn generated C text into an executable. Build resolves paths and checks the
 * files it needs first, refreshes the runtime library under a lock, makes the icon resource, and
 * only then deletes the old executable and compiles. The C text reaches clang through standard
 * input, so Build needs no source file on disk. What differs between platforms comes from the
 * ToolchainProfile of the builder's platform. A build changes no member of the builder; the state
 * that can change between builds is the toolchain path override, which is shared by all builders
 * and guarded by a mutex.
 */
#include "NativeExecutableBuilder.h"

#include "BuildFileSystem.h"
#include "BuildLog.h"
#include "ChildProcess.h"
#include "RuntimeLibraryLock.h"
#include "TemporaryFileGuard.h"
#include "ToolchainProfile.h"
#include "support/ArgumentChecks.h"
#include "support/Errors.h"
#include "support/PathRules.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <future>

namespace Morvane {

namespace {

// Guards toolchainPathOverride, which is touched only through the getter and setter below.
QMutex toolchainPathOverrideMutex;
std::optional<QString> toolchainPathOverride;

// The folder part of a path, or none when the path names only a file.
std::optional<QString> namedFolder(const QString &path) {
    const QString normalized = QDir::fromNativeSeparators(path);
    const qsizetype slash = normalized.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // A slash at index 0 is the root itself, where left(0) would give an empty folder: "/game"
    // gives "/", while "out/game" gives "out".
    return slash == 0 ? QStringLiteral("/") : normalized.left(slash);
}

// What the clang runs of a build left behind must hold: a started, successful run and, after
// the link, the executable.
void requireClangSucceeded(const ChildProcessResult &result, const QString &executableFile,
                           bool linked = true) {
    // Tells a clang that never ran from one that ran and failed, since only the second has process
    // output worth adding to the message.
    if (!result.Started)
        throw InvalidOperationError(QStringLiteral("Failed to start clang toolset process."));
    // Build deletes the old executable before compiling, so a file found here after the link was
    // written by this run. Compile-only runs pass linked as false, as no executable exists yet.
    if (!result.Succeeded || (linked && !fileExists(executableFile)))
        throw InvalidOperationError(appendProcessOutput(QStringLiteral("clang failed to build '") +
                                                            executableFile + QStringLiteral("'."),
                                                        result));
}

// One copy of the program, compiled from standard input with the macros that MorvaneRuntime.h
// and the entry it defines tell the copies apart by.
struct ProgramObject {
    QStringList Arguments;
    QString ObjectFile;
};

ChildProcessResult compileProgramObject(const QString &clang, const QStringList &commonArguments,
                                        const ProgramObject &object, const QByteArray &input) {
    QStringList arguments = commonArguments;
    // Standard input has no file extension, so "-x c" must name the language before the "-" that
    // stands for the input.
    arguments << object.Arguments << QStringLiteral("-c") << QStringLiteral("-x")
              << QStringLiteral("c") << QStringLiteral("-") << QStringLiteral("-o")
              << object.ObjectFile;
    return runChildProcess(clang, arguments, input);
}

// The program twice, with its debug hooks and without them, as objects beside the executable
// that are removed on every way out of the build. The entry that picks one is in the runtime
// library.
class ProgramObjects {
public:
    // Each copy renames its main through a macro. Without that, both objects would define main and
    // could not be linked into one executable. The object names extend the executable's name:
    // "out/game" gives "out/game.debug.o" and "out/game.plain.o".
    ProgramObjects(const QString &executableFile, const ToolchainProfile &profile)
        : m_executableFile(executableFile)
        , m_withDebugHooks{profile.DebugCopyArguments +
                               QStringList{QStringLiteral("-Dmain=MorvaneProgram_DebugMain")},
                           executableFile + QStringLiteral(".debug.o")}
        , m_withoutDebugHooks{{QStringLiteral("-DMORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS"),
                               QStringLiteral("-Dmain=MorvaneProgram_PlainMain")},
                              executableFile + QStringLiteral(".plain.o")}
        , m_withDebugHooksGuard(m_withDebugHooks.ObjectFile)
        , m_withoutDebugHooksGuard(m_withoutDebugHooks.ObjectFile) {}

    // Compiles both copies from the compile input at once and returns when both clang runs have
    // ended; a failure of either fails the build. Gives the run of the copy with debug hooks,
    // whose warnings are those of both copies.
    ChildProcessResult compile(const QString &clang, const QStringList &commonArguments,
                               const QByteArray &compileInput) const {
        // std::launch::async forces a separate thread, so this clang runs beside the one started
        // below; the default policy could put it off until get().
        std::future<ChildProcessResult> withoutDebugHooks =
            std::async(std::launch::async, compileProgramObject, clang, commonArguments,
                       m_withoutDebugHooks, compileInput);
        const ChildProcessResult withDebugHooks =
            compileProgramObject(clang, commonArguments, m_withDebugHooks, compileInput);
        // Waits for the second run before either result is checked, so a failure in one copy is
        // not raised while the other clang may still be writing its object.
        const ChildProcessResult other = withoutDebugHooks.get();
        requireClangSucceeded(withDebugHooks, m_executableFile, false);
        requireClangSucceeded(other, m_executableFile, false);
        return withDebugHooks;
    }

    QStringList objectFiles() const {
        return {m_withDebugHooks.ObjectFile, m_withoutDebugHooks.ObjectFile};
    }

private:
    QString m_executableFile;
    ProgramObject m_withDebugHooks;
    ProgramObject m_withoutDebugHooks;
    // Members are initialized in the order of declaration, so the guards must stay below the two
    // ProgramObject members whose paths they are built from.
    TemporaryFileGuard m_withDebugHooksGuard;
    TemporaryFileGuard m_withoutDebugHooksGuard;
};

} // namespace

NativeExecutableBuilder::NativeExecutableBuilder(RuntimePlatform platform,
                                                 QString applicationDirectory)
    : m_platform(platform)
    , m_applicationDirectory(std::move(applicationDirectory)) {
    // Rejecting the platform here means no builder exists for a platform whose profile cannot
    // build.
    if (!toolchainProfile(platform).canBuild())
        throw ArgumentError(QStringLiteral("platform"),
                            QStringLiteral("Native builds are not supported on this platform."));
}

const NativeExecutableBuilder &NativeExecutableBuilder::Default() {
    // Created on the first call, and the language makes that initialization thread-safe. If the
    // constructor throws, nothing is kept and the next call tries again.
    static const NativeExecutableBuilder shared;
    return shared;
}

std::optional<QString> NativeExecutableBuilder::ToolchainPathOverride() {
    const QMutexLocker lock(&toolchainPathOverrideMutex);
    // The copy is made while the lock is still held, so the caller gets its own value and a later
    // change does not affect a build that has read it.
    return toolchainPathOverride;
}

void NativeExecutableBuilder::SetToolchainPathOverride(const std::optional<QString> &path) {
    const QMutexLocker lock(&toolchainPathOverrideMutex);
    // None and a blank path both clear the override, so a reader never gets a path made of spaces;
    // other paths are stored as given.
    if (path && !path->trimmed().isEmpty())
        toolchainPathOverride = path;
    else
        toolchainPathOverride.reset();
}

// Reads the Windows profile whatever platform the host or the builder has.
const QStringList &NativeExecutableBuilder::WindowsSystemLibraries() {
    return toolchainProfile(RuntimePlatform::Windows).SystemLibraries;
}

const ToolchainProfile &NativeExecutableBuilder::profile() const {
    return toolchainProfile(m_platform);
}

// Replaces the extension of the file name, taking care that a dot in a folder name does not count.
// For "/src.d/game" the name starts at 7 and the last dot is at 4, so the platform's extension is
// appended instead of the path being cut at the folder.
QString NativeExecutableBuilder::executablePathFor(const QString &sourceFullPath) const {
    requireNotBlank(sourceFullPath, QStringLiteral("sourceFullPath"));
    // Converting separators swaps characters one for one, so an index found in the converted path
    // also fits the original. Without any slash, -1 + 1 gives 0, the start of the string.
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
    // Reached with an empty platform extension when the source has none either, as with "/p/game",
    // or is only ".mv". Throwing here keeps the source from being deleted as an old executable.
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

// Each -Xlinker passes exactly one argument through clang to the linker, so an option with a
// separate value takes two calls.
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

    // May be none when no workspace is found; the lookups below take that as an input.
    const std::optional<QString> workspace = TryFindWorkspaceRoot();
    const QString toolchain = ResolveToolchainRoot(workspace, m_platform);
    const QString clang =
        ResolveToolPath(toolchain, profile.ClangNames, profile.SearchesPathForTools);
    const QString archiver =
        ResolveToolPath(toolchain, profile.ArchiverNames, profile.SearchesPathForTools);
    const QString runtimeSource = ResolveRuntimeSourcePath(workspace, m_platform);
    // The header is looked up twice for different needs. The file on disk only allows a rebuild of
    // the runtime library, and its absence skips that step; the header text goes into every
    // compile, and its absence ends the build.
    const std::optional<QString> headerOnDisk = ResolveRuntimeHeaderPath(workspace);
    const QString runtimeLibrary =
        joinPath(toolchain, QStringLiteral("lib/") + profile.RuntimeLibraryFileName);

    std::optional<QString> compilerRuntime;
    // An empty file name in the profile means that the platform links no separate compiler
    // runtime.
    if (!profile.CompilerRuntimeLibraryFileName.isEmpty())
        compilerRuntime =
            FindCompilerRuntimeLibrary(toolchain, profile.CompilerRuntimeLibraryFileName);
    const QString sdlLibrary = ResolveSdlLibraryPath(toolchain, m_platform);
    const std::optional<QString> icon =
        profile.EmbedsApplicationIcon ? FindApplicationIconPath(workspace) : std::nullopt;
    const std::optional<QString> headerText = LoadRuntimeHeaderText(workspace);

    // All of this is checked before anything is written or deleted, so a missing tool or library
    // leaves an earlier executable in place.
    EnsureFileExists(clang, QStringLiteral("clang toolset executable was not found"));
    EnsureFileExists(sdlLibrary, profile.SdlLibraryMissingMessage);
    if (!headerText)
        throw FileNotFoundError(QStringLiteral("MorvaneRuntime.h"),
                                QStringLiteral("Morvane runtime header was not found."));

    if (headerOnDisk && RuntimeLibraryCanBeRebuilt(*headerOnDisk, runtimeSource)) {
        const QString runtimeFolder = QFileInfo(*headerOnDisk).path();
        const QStringList inputs = GetRuntimeInputPaths(runtimeFolder, runtimeSource, m_platform);
        // RuntimeLibraryNeedsRebuild answers true for a missing input, which a rebuild could not
        // cure. With an incomplete set the rebuild is skipped and the existing library is used.
        const bool inputsComplete = std::all_of(inputs.begin(), inputs.end(), fileExists);
        // This first look takes no lock, so builds with a current library do not wait for each
        // other.
        if (inputsComplete && RuntimeLibraryNeedsRebuild(runtimeLibrary, inputs)) {
            // Another build may be rebuilding it: wait for that one, then look again.
            const RuntimeLibraryLock lock(runtimeLibrary);
            if (RuntimeLibraryNeedsRebuild(runtimeLibrary, inputs)) {
                writeLogLine(log, QStringLiteral("Rebuilding runtime library '") + runtimeLibrary +
                                      QStringLiteral("' because it is missing or out of date."));
                BuildRuntimeLibrary(clang, archiver, runtimeFolder, runtimeSource, runtimeLibrary,
                                    log, m_platform);
            }
        }
    }

    // Checked only now because the rebuild above may have just created the library.
    EnsureFileExists(runtimeLibrary, QStringLiteral("Morvane runtime library was not found"));
    if (compilerRuntime)
        EnsureFileExists(*compilerRuntime,
                         QStringLiteral("clang compiler runtime library was not found"));

    writeLogLine(log, QStringLiteral("Using toolchain '") + toolchain + QStringLiteral("'."));

    if (const auto folder = namedFolder(executableFile))
        createDirectoryWithParents(*folder);

    std::optional<QString> iconResource;
    if (icon) {
        // The resource is made before the old executable is deleted, so a bad icon file fails the
        // build without losing that executable.
        iconResource = GetIconResourcePath(executableFile);
        writeLogLine(log, QStringLiteral("Embedding icon '") + *icon + QStringLiteral("'."));
        CreateIconResource(*icon, *iconResource);
    }
    const TemporaryFileGuard iconResourceGuard(iconResource);

    // From here on a failure leaves no executable, so a stale program cannot be taken for the
    // result of this build.
    deleteFileIfExists(executableFile);

    // With the header text inlined, clang needs no include path to the runtime folder.
    const QByteArray compileInput = PrepareCompilationSource(cSource, *headerText).toUtf8();
    writeLogLine(log, QStringLiteral("Linking '") + executableFile + QStringLiteral("'."));

    // On Linux the link takes the objects of both copies.
    std::optional<ProgramObjects> objects;
    if (profile.LinksProgramWithoutDebugHooks) {
        // The objects live in the outer optional so that their guards remove the files only after
        // the link below has read them.
        objects.emplace(executableFile, profile);
        const ChildProcessResult compiled =
            objects->compile(clang, profile.CommonClangArguments, compileInput);
        WriteProcessOutput(log, {compiled.StandardOutput, compiled.StandardError});
    }

    // Order matters from here on: the program comes first, then the libraries it draws on, then
    // the remaining linker options and the output.
    QStringList arguments;
    AddCommonClangCompilationArguments(arguments, m_platform);
    arguments << QStringLiteral("-fuse-ld=lld");
    for (const QString &linkerArgument : profile.LeadingLinkerArguments)
        AddLinkerArgument(arguments, linkerArgument);
    // Without ready objects, the link run also compiles the program from standard input. The
    // closing "-x none" makes clang judge later files by extension again; otherwise it would read
    // the libraries as C source.
    if (objects)
        arguments << objects->objectFiles();
    else
        arguments << QStringLiteral("-x") << QStringLiteral("c") << QStringLiteral("-")
                  << QStringLiteral("-x") << QStringLiteral("none");
    arguments << runtimeLibrary << sdlLibrary;
    if (compilerRuntime)
        arguments << *compilerRuntime;
    if (iconResource)
        arguments << *iconResource;
    arguments << profile.systemLibraryArguments();
    for (const QString &linkerArgument : profile.LinkerArguments)
        AddLinkerArgument(arguments, linkerArgument);
    arguments << QStringLiteral("-o") << executableFile;

    // Standard input is empty when the objects are already compiled, since the arguments then name
    // no "-".
    const ChildProcessResult linked =
        runChildProcess(clang, arguments, objects ? QByteArray() : compileInput);
    // The check precedes the logging, so on failure the tool's output goes into the exception
    // message, and only a successful run writes it to the log here.
    requireClangSucceeded(linked, executableFile);
    WriteProcessOutput(log, {linked.StandardOutput, linked.StandardError});
    // The strip tool is looked up only for platforms whose link does not strip already.
    if (!profile.StripsInLink)
        TryStripBinary(ResolveToolPath(toolchain, profile.StripNames, profile.SearchesPathForTools),
                       executableFile, log);
}

} // namespace Morvane
