#include "ToolchainProfile.h"

#include "support/Errors.h"

namespace Morvane {

namespace {

ToolchainProfile makeWindowsProfile() {
    ToolchainProfile profile;
    profile.Platform = RuntimePlatform::Windows;
    profile.ToolchainDirectoryName = QStringLiteral("win-x86_64");
    profile.ClangNames = {QStringLiteral("clang.exe")};
    profile.ArchiverNames = {QStringLiteral("llvm-lib.exe")};
    profile.StripNames = {QStringLiteral("llvm-strip.exe")};
    profile.RuntimeLibraryFileName = QStringLiteral("MorvaneRuntime.lib");
    profile.ObjectFileExtension = QStringLiteral(".obj");
    profile.RuntimeSourceFileName = QStringLiteral("MorvaneRuntime.Windows.c");
    profile.HeaderFolderInputs = {
        QStringLiteral("MorvaneRuntime.h"),
        QStringLiteral("cute_tiled.h"),
        QStringLiteral("MorvaneRuntime.Core.inl"),
        QStringLiteral("MorvaneRuntime.CoreAudio.inl"),
        QStringLiteral("MorvaneRuntime.CoreInput.inl"),
        QStringLiteral("MorvaneRuntime.CoreFile.inl"),
        QStringLiteral("ThirdParty/stb_image.h"),
    };
    profile.SourceFolderInputs = {QStringLiteral("MorvaneRuntime.GamePhysics.inl")};
    profile.SdlLibrary = QStringLiteral("lib/SDL3.lib");
    profile.SdlLibraryMissingMessage = QStringLiteral(
        "The static SDL3 library was not found. Run Toolchain-scripts/build-sdl3-windows "
        "before building.");
    profile.SdlIncludeDirectory = QStringLiteral("ThirdParty/SDL/include");
    profile.SdlHeadersMissingMessage = QStringLiteral(
        "SDL3 headers were not found. Vendor SDL3 under MorvaneRuntime/ThirdParty/SDL (see "
        "Toolchain-scripts/build-sdl3-windows) before building the runtime library.");
    profile.CompilerRuntimeLibraryFileName = QStringLiteral("clang_rt.builtins-x86_64.lib");
    profile.EmbedsApplicationIcon = true;
    profile.CommonClangArguments = {
        QStringLiteral("-target"),
        QStringLiteral("x86_64-pc-windows-msvc"),
        QStringLiteral("-fms-runtime-lib=static"),
        QStringLiteral("-ffunction-sections"),
        QStringLiteral("-fdata-sections"),
        QStringLiteral("-O3"),
        QStringLiteral("-std=c17"),
        QStringLiteral("-Wno-gnu-folding-constant"),
    };
    profile.SystemLibraries = {
        QStringLiteral("kernel32"), QStringLiteral("user32"),   QStringLiteral("gdi32"),
        QStringLiteral("winmm"),    QStringLiteral("imm32"),    QStringLiteral("ole32"),
        QStringLiteral("oleaut32"), QStringLiteral("version"),  QStringLiteral("uuid"),
        QStringLiteral("advapi32"), QStringLiteral("setupapi"), QStringLiteral("shell32"),
        QStringLiteral("dinput8"),  QStringLiteral("mfplat"),   QStringLiteral("mfplay"),
        QStringLiteral("mfuuid"),
    };
    profile.LinkerArguments = {QStringLiteral("/subsystem:windows"), QStringLiteral("/OPT:REF"),
                               QStringLiteral("/OPT:ICF")};
    profile.ExecutableExtension = QStringLiteral(".exe");
    return profile;
}

// SDL2 with its font and mixer libraries, the collector, Chipmunk2D, cJSON, libxml2, zlib and
// FFmpeg come from the system (Debian's -dev packages); the clang driver brings its own compiler
// runtime, and ELF executables carry no icon.
ToolchainProfile makeLinuxProfile() {
    ToolchainProfile profile;
    profile.Platform = RuntimePlatform::Linux;
    profile.ToolchainDirectoryName = QStringLiteral("linux-x86_64");
    profile.ClangNames = {QStringLiteral("clang"), QStringLiteral("clang-16"),
                          QStringLiteral("clang-15"), QStringLiteral("clang-14")};
    profile.ArchiverNames = {QStringLiteral("llvm-ar"), QStringLiteral("llvm-ar-16"),
                             QStringLiteral("llvm-ar-15"), QStringLiteral("llvm-ar-14")};
    profile.SearchesPathForTools = true;
    profile.RuntimeLibraryFileName = QStringLiteral("libMorvaneRuntime.a");
    profile.ObjectFileExtension = QStringLiteral(".o");
    profile.RuntimeSourceFileName = QStringLiteral("MorvaneRuntime.Linux.c");
    profile.HeaderFolderInputs = {QStringLiteral("MorvaneRuntime.h")};
    profile.HeaderFolderInputPattern = QStringLiteral("MorvaneRuntime.*.inl");
    profile.SdlLibrary = QStringLiteral("/usr/lib/x86_64-linux-gnu/libSDL2.so");
    profile.SdlLibraryMissingMessage =
        QStringLiteral("The SDL2 library was not found. Install libsdl2-dev before building.");
    profile.SdlIncludeDirectory = QStringLiteral("/usr/include/SDL2");
    profile.SdlHeadersMissingMessage = QStringLiteral(
        "SDL2 headers were not found. Install libsdl2-dev before building the runtime "
        "library.");
    profile.CommonClangArguments = {
        QStringLiteral("-target"),
        QStringLiteral("x86_64-pc-linux-gnu"),
        QStringLiteral("-ffunction-sections"),
        QStringLiteral("-fdata-sections"),
        QStringLiteral("-O3"),
        QStringLiteral("-std=c17"),
        QStringLiteral("-Wno-gnu-folding-constant"),
        QStringLiteral("-Werror=int-conversion"),
        // Integer + - * wrap in two's complement, as the language defines them.
        QStringLiteral("-fwrapv"),
        // A short routine's loop then starts at the same place in a fetch window wherever the
        // routine lands: at the default of 16 bytes, where a recursive kernel happened to land
        // changed its time by a tenth.
        QStringLiteral("-falign-functions=32"),
    };
    profile.SystemIncludeDirectories = {QStringLiteral("/usr/include/libxml2")};
    profile.SystemLibraries = {
        QStringLiteral("SDL2_ttf"), QStringLiteral("SDL2_mixer"), QStringLiteral("chipmunk"),
        QStringLiteral("cjson"),    QStringLiteral("xml2"),       QStringLiteral("avformat"),
        QStringLiteral("avcodec"),  QStringLiteral("swscale"),    QStringLiteral("avutil"),
        QStringLiteral("z"),        QStringLiteral("gc"),         QStringLiteral("m")};
    profile.LinkerArguments = {QStringLiteral("--gc-sections"), QStringLiteral("--icf=all"),
                               QStringLiteral("--strip-all")};
    profile.StripsInLink = true;
    // A program that plays no video and loads no map starts without those libraries, and one
    // that uses no media without SDL's: loading them is most of a short program's run.
    profile.LeadingLinkerArguments = {QStringLiteral("--as-needed")};
    profile.LinksProgramWithoutDebugHooks = true;
    // A debugger reads every variable through its registration, so optimising that copy gains
    // little, and unoptimised it compiles in a fraction of the time.
    profile.DebugCopyArguments = {QStringLiteral("-O0")};
    return profile;
}

// Only the folder and source names are known for macOS; it has no build profile.
ToolchainProfile makeMacOsProfile() {
    ToolchainProfile profile;
    profile.Platform = RuntimePlatform::MacOs;
    profile.ToolchainDirectoryName = QStringLiteral("macos-arm64");
    profile.RuntimeSourceFileName = QStringLiteral("MorvaneRuntime.macOS.m");
    return profile;
}

} // namespace

QStringList ToolchainProfile::archiveArguments(const QString &libraryPath,
                                               const QStringList &objectPaths) const {
    if (Platform == RuntimePlatform::Windows)
        return QStringList{QStringLiteral("/out:") + libraryPath} + objectPaths;
    return QStringList{QStringLiteral("rcs"), libraryPath} + objectPaths;
}

QStringList ToolchainProfile::systemIncludeArguments() const {
    QStringList arguments;
    for (const QString &directory : SystemIncludeDirectories)
        arguments << QStringLiteral("-I") << directory;
    return arguments;
}

QStringList ToolchainProfile::systemLibraryArguments() const {
    QStringList arguments;
    for (const QString &library : SystemLibraries)
        arguments << QStringLiteral("-l") << library;
    return arguments;
}

bool ToolchainProfile::canBuild() const {
    return !ClangNames.isEmpty();
}

const ToolchainProfile &toolchainProfile(RuntimePlatform platform) {
    static const ToolchainProfile windowsProfile = makeWindowsProfile();
    static const ToolchainProfile macOsProfile = makeMacOsProfile();
    static const ToolchainProfile linuxProfile = makeLinuxProfile();
    switch (platform) {
    case RuntimePlatform::Windows:
        return windowsProfile;
    case RuntimePlatform::MacOs:
        return macOsProfile;
    case RuntimePlatform::Linux:
        return linuxProfile;
    }
    throw ArgumentError(QStringLiteral("platform"),
                        QStringLiteral("Specified argument was out of the range of valid values."));
}

} // namespace Morvane
