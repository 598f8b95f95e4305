// Rebuilding the runtime library when the fingerprint of its sources changes.

#include "NativeExecutableBuilder.h"

#include "BuildFileSystem.h"
#include "BuildLog.h"
#include "TemporaryFileGuard.h"
#include "ToolchainProfile.h"
#include "support/ArgumentChecks.h"
#include "support/Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace Morvane {

namespace {

// Bumped whenever the hashed byte stream changes shape.
constexpr char fingerprintFormatTag[] = "3";

// Rejects blank paths before any file is read. An empty list passes.
void requireInputPaths(const QStringList &runtimeInputPaths) {
    for (const QString &input : runtimeInputPaths)
        requireNotBlank(input, QStringLiteral("runtimeInputPath"));
}

// Gives the raw 32 bytes of the file's SHA-256, read from the open file without first loading it
// all into a string.
QByteArray fileDigest(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a file that is gone from one that exists but cannot be opened, so the caller gets
        // the matching error type.
        if (!file.exists())
            throw FileNotFoundError(path);
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    return hash.result();
}

} // namespace

// Needs both the header and the source; when either is absent, Build goes on with the library
// already in place.
bool NativeExecutableBuilder::RuntimeLibraryCanBeRebuilt(const QString &runtimeHeaderPath,
                                                         const QString &runtimeSourcePath) {
    requireNotBlank(runtimeHeaderPath, QStringLiteral("runtimeHeaderPath"));
    requireNotBlank(runtimeSourcePath, QStringLiteral("runtimeSourcePath"));
    return fileExists(runtimeHeaderPath) && fileExists(runtimeSourcePath);
}

// Compares the recorded fingerprint with a fresh one. The existence checks come first because they
// are cheap, and because the fingerprint calculation throws on a missing input where this method
// answers true. That answer does not promise that a rebuild can work, so Build makes sure the
// inputs are complete before it asks.
bool NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(const QString &runtimeLibraryPath,
                                                         const QStringList &runtimeInputPaths) {
    requireNotBlank(runtimeLibraryPath, QStringLiteral("runtimeLibraryPath"));
    requireInputPaths(runtimeInputPaths);
    if (!fileExists(runtimeLibraryPath))
        return true;
    for (const QString &input : runtimeInputPaths) {
        if (!fileExists(input))
            return true;
    }
    const QString fingerprintPath = GetRuntimeLibraryFingerprintPath(runtimeLibraryPath);
    // A library without a recorded fingerprint counts as out of date, since nothing tells which
    // sources it was made from.
    if (!fileExists(fingerprintPath))
        return true;
    // Trimming and ignoring case mean that a trailing line break or lower-case hex digits in the
    // file do not cause a rebuild.
    const QString recorded = readTextDetectingBom(fingerprintPath).trimmed();
    return recorded.compare(CalculateRuntimeLibraryFingerprint(runtimeInputPaths),
                            Qt::CaseInsensitive) != 0;
}

// Only file names enter the stream, not folders, so moving the workspace keeps the value.
QString
NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(const QStringList &runtimeInputPaths) {
    // The stream is the format tag, then for each input its name followed by its content digest.
    // The order of the list counts: the same files listed the other way round give another value,
    // so the check and the recording must both use the list from GetRuntimeInputPaths.
    requireInputPaths(runtimeInputPaths);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(fingerprintFormatTag));
    for (const QString &input : runtimeInputPaths) {
        // With the name in the stream, a renamed input changes the value even when its content
        // stays the same.
        hash.addData(QFileInfo(input).fileName().toUtf8());
        hash.addData(fileDigest(input));
    }
    // The 32 digest bytes become 64 upper-case hex digits.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

void NativeExecutableBuilder::WriteRuntimeLibraryFingerprint(const QString &runtimeLibraryPath,
                                                             const QStringList &runtimeInputPaths) {
    requireNotBlank(runtimeLibraryPath, QStringLiteral("runtimeLibraryPath"));
    // Reads and hashes the inputs again, so each of them must still exist when the fingerprint is
    // recorded.
    const QString fingerprint = CalculateRuntimeLibraryFingerprint(runtimeInputPaths);
    writeTextReplacingFile(GetRuntimeLibraryFingerprintPath(runtimeLibraryPath), fingerprint);
}

QString
NativeExecutableBuilder::GetRuntimeLibraryFingerprintPath(const QString &runtimeLibraryPath) {
    // Appended to the full name, extension included: "lib/rt.a" gives "lib/rt.a.inputs.sha256".
    return runtimeLibraryPath + QStringLiteral(".inputs.sha256");
}

QString NativeExecutableBuilder::GetRuntimeObjectPath(const QString &runtimeLibraryPath,
                                                      RuntimePlatform platform) {
    const QFileInfo library(runtimeLibraryPath);
    // Only the last extension is dropped. With ".o" as the object extension, "lib/rt.a" gives
    // "lib/rt.o" and "lib/rt.x.a" gives "lib/rt.x.o".
    return joinPath(library.path(),
                    library.completeBaseName() + toolchainProfile(platform).ObjectFileExtension);
}

QString NativeExecutableBuilder::GetProgramEntryObjectPath(const QString &runtimeLibraryPath,
                                                           RuntimePlatform platform) {
    const QFileInfo library(runtimeLibraryPath);
    // The ".entry" part keeps this object apart from the runtime's own, as both lie in one folder:
    // "lib/rt.entry.o" beside "lib/rt.o".
    return joinPath(library.path(), library.completeBaseName() + QStringLiteral(".entry") +
                                        toolchainProfile(platform).ObjectFileExtension);
}

// Compiles the runtime, archives it under a temporary name and moves it into place, then records
// the fingerprint. The temporary names are fixed for a given library, so two rebuilds at once
// would write the same files; Build therefore calls this while it holds the RuntimeLibraryLock.
void NativeExecutableBuilder::BuildRuntimeLibrary(const QString &clangPath,
                                                  const QString &archiverPath,
                                                  const QString &runtimeFolder,
                                                  const QString &runtimeSourcePath,
                                                  const QString &runtimeLibraryPath,
                                                  QTextStream *log, RuntimePlatform platform) {
    const ToolchainProfile &profile = toolchainProfile(platform);
    // The new library is made beside the old one and renamed over it, so a build linking at
    // the same time reads the old library or the new one, never a part.
    const QString objectPath = GetRuntimeObjectPath(runtimeLibraryPath, platform);
    const QString entryObjectPath = GetProgramEntryObjectPath(runtimeLibraryPath, platform);
    const QString partialLibraryPath = runtimeLibraryPath + QStringLiteral(".partial");
    // Clears what an interrupted rebuild may have left, so that the archiver starts without an old
    // partial library.
    deleteFileIfExists(objectPath);
    deleteFileIfExists(entryObjectPath);
    deleteFileIfExists(partialLibraryPath);
    createDirectoryWithParents(QFileInfo(runtimeLibraryPath).path());
    // The guards cover the exceptions thrown by the steps below. After a successful rebuild the
    // partial library has already been moved to its final name, so its guard has nothing left to
    // remove.
    const TemporaryFileGuard objectGuard(objectPath);
    const TemporaryFileGuard entryObjectGuard(entryObjectPath);
    const TemporaryFileGuard partialLibraryGuard(partialLibraryPath);

    const QString sdlIncludeDirectory = ResolveSdlIncludeDirectory(runtimeFolder, platform);
    // Checked before clang starts, so missing SDL headers give the profile's own message instead
    // of a compiler error about an include.
    EnsureDirectoryExists(sdlIncludeDirectory, profile.SdlHeadersMissingMessage);

    writeLogLine(log, QStringLiteral("Compiling runtime library '") + runtimeLibraryPath +
                          QStringLiteral("'."));
    QStringList compileArguments;
    AddCommonClangCompilationArguments(compileArguments, platform);
    compileArguments << QStringLiteral("-I") << sdlIncludeDirectory
                     << profile.systemIncludeArguments() << QStringLiteral("-I") << runtimeFolder
                     << QStringLiteral("-c") << runtimeSourcePath << QStringLiteral("-o")
                     << objectPath;
    RunTool(clangPath, compileArguments, runtimeLibraryPath, log);
    QStringList objectPaths{objectPath};
    // The entry of programs held twice comes from the header alone, so it is built once here
    // instead of with every program.
    if (profile.LinksProgramWithoutDebugHooks) {
        QStringList entryArguments;
        AddCommonClangCompilationArguments(entryArguments, platform);
        // The explicit "-x c" is needed because the input is a .h file, which clang would
        // otherwise treat as a header to precompile instead of compiling it to an object.
        entryArguments << QStringLiteral("-DMORVANE_RUNTIME_PROGRAM_ENTRY") << QStringLiteral("-c")
                       << QStringLiteral("-x") << QStringLiteral("c")
                       << joinPath(runtimeFolder, QStringLiteral("MorvaneRuntime.h"))
                       << QStringLiteral("-o") << entryObjectPath;
        RunTool(clangPath, entryArguments, runtimeLibraryPath, log);
        // Both objects go into the one archive, so a program's link finds the entry in the runtime
        // library without naming another file.
        objectPaths << entryObjectPath;
    }

    writeLogLine(log, QStringLiteral("Archiving runtime library '") + runtimeLibraryPath +
                          QStringLiteral("'."));
    // The archive is written to the partial path; the old library stays usable until the
    // replacement below.
    RunTool(archiverPath, profile.archiveArguments(partialLibraryPath, objectPaths),
            runtimeLibraryPath, log);

    // The library first: a fingerprint that is current names a library that is in place.
    replaceFile(partialLibraryPath, runtimeLibraryPath);
    // If the process ends between the two steps, the old fingerprint no longer matches changed
    // inputs, and the next build simply rebuilds. The input list is made from the same folder,
    // source and platform that Build uses for its check, so the two values can be compared.
    WriteRuntimeLibraryFingerprint(
        runtimeLibraryPath, GetRuntimeInputPaths(runtimeFolder, runtimeSourcePath, platform));
}

} // namespace Morvane
