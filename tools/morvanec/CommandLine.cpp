/*
 * Parses the compiler's arguments in one pass, filling a CommandLine or stopping at the first
 * error with its reason in usageError. Options and the file name may come in any order, but
 * exactly one file is required unless help is asked for. The function prints nothing itself;
 * reporting is left to the caller.
 */
#include "CommandLine.h"

namespace Morvane {

// Names match exactly, case included. An empty name, as in "--stop-after=", matches none and is
// reported as an unknown stage.
static std::optional<eCompilerStage> stageNamed(QStringView name) {
    if (name == u"parse")
        return eCompilerStage::Parse;
    if (name == u"analyze")
        return eCompilerStage::Analyze;
    if (name == u"bind")
        return eCompilerStage::Bind;
    if (name == u"emit")
        return eCompilerStage::Emit;
    return std::nullopt;
}

std::optional<CommandLine> parseCommandLine(const QStringList &arguments, QString &usageError) {
    static const QString stopAfterPrefix = QStringLiteral("--stop-after=");
    CommandLine commandLine;
    // Looked for before the loop, so help wins wherever it stands, even beside arguments that
    // would be errors.
    if (arguments.contains(QStringLiteral("--help"))) {
        commandLine.Help = true;
        return commandLine;
    }
    for (const QString &argument : arguments) {
        if (argument.startsWith(stopAfterPrefix)) {
            const QStringView name = QStringView(argument).sliced(stopAfterPrefix.size());
            const auto stage = stageNamed(name);
            if (!stage) {
                usageError = QStringLiteral("unknown stage '") + name.toString() + u'\'';
                return std::nullopt;
            }
            // When the option is repeated, the last stage given holds.
            commandLine.StopAfter = *stage;
        } else if (argument == u"--dump-syntax") {
            commandLine.DumpSyntax = true;
        } else if (argument == u"--quiet") {
            // The size test below lets a lone "-" through as a file name instead of an unknown
            // option.
            commandLine.Quiet = true;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            usageError = QStringLiteral("unknown option '") + argument + u'\'';
            return std::nullopt;
        } else if (!commandLine.File.isEmpty()) {
            usageError = QStringLiteral("more than one source file");
            return std::nullopt;
        } else {
            commandLine.File = argument;
        }
    }
    if (commandLine.File.isEmpty()) {
        usageError = QStringLiteral("no source file");
        return std::nullopt;
    }
    return commandLine;
}

QString usageText() {
    return QStringLiteral("usage: morvanec [--stop-after=parse|analyze|bind|emit] [--dump-syntax] "
                          "[--quiet] FILE\n       morvanec --help");
}

} // namespace Morvane
