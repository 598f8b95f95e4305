#pragma once

#include "RuntimePlatform.h"

#include <QString>
#include <QStringList>

namespace Morvane {

// What a native build needs to know about one platform: where its toolchain lies, how its
// tools are named and called, and what every program links. Paths marked "relative to T" or
// "relative to R" may also be absolute, naming a system location.
struct ToolchainProfile {
    RuntimePlatform Platform = RuntimePlatform::Windows;
    QString ToolchainDirectoryName;
    // Candidate file names of each tool, tried in T/bin first and then, when
    // SearchesPathForTools is set, on PATH in this order.
    QStringList ClangNames;
    QStringList ArchiverNames;
    QStringList StripNames;
    bool SearchesPathForTools = false;
    QString RuntimeLibraryFileName; // in T/lib
    QString ObjectFileExtension;
    QString RuntimeSourceFileName;
    // Runtime library inputs besides the runtime source, in fingerprint order.
    QStringList HeaderFolderInputs; // relative to R
    QStringList SourceFolderInputs; // relative to the runtime source's folder
    // Files of R matching this pattern join the header-folder inputs in name order, so a new
    // part of the runtime cannot be left out of the fingerprint.
    QString HeaderFolderInputPattern;
    QString SdlLibrary; // relative to T
    QString SdlLibraryMissingMessage;
    QString SdlIncludeDirectory; // relative to R
    QString SdlHeadersMissingMessage;
    QStringList
        SystemIncludeDirectories; // absolute; searched after SDL's when compiling the runtime
    QString CompilerRuntimeLibraryFileName; // searched under T; empty when none is linked
    bool EmbedsApplicationIcon = false;
    QStringList CommonClangArguments;
    QStringList SystemLibraries;
    QStringList LinkerArguments;
    // Given to the linker before the program's inputs: they change how the libraries after them
    // are linked.
    QStringList LeadingLinkerArguments;
    QString ExecutableExtension;
    // Whether the link strips the executable, so that no strip tool runs after it.
    bool StripsInLink = false;
    // Whether the program is compiled twice, with its debug hooks and without them, and linked
    // behind an entry that runs the copy without hooks unless a debugger is attached. The entry
    // is compiled from the header into the runtime library.
    bool LinksProgramWithoutDebugHooks = false;
    // Given to clang after the common arguments for the copy with debug hooks.
    QStringList DebugCopyArguments;

    // Whether native builds are possible with this profile at all.
    bool canBuild() const;

    // The archiver's arguments that put the object files into the library.
    QStringList archiveArguments(const QString &libraryPath, const QStringList &objectPaths) const;

    // clang's "-I" arguments for SystemIncludeDirectories and "-l" arguments for SystemLibraries.
    QStringList systemIncludeArguments() const;
    QStringList systemLibraryArguments() const;
};

// The profile of a platform the builder supports; an argument error for any other value.
const ToolchainProfile &toolchainProfile(RuntimePlatform platform);

} // namespace Morvane
