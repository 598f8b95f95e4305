#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// The compiler stages, in the order they run; a run may stop after any of them.
enum class eCompilerStage { Parse, Analyze, Bind, Emit };

// Without a stage to stop after, the whole build runs and writes the executable. A request for
// help stands for itself: no file is needed and nothing runs.
struct CommandLine {
    bool Help = false;
    std::optional<eCompilerStage> StopAfter;
    bool DumpSyntax = false;
    bool Quiet = false;
    QString File;
};

// The parsed arguments (without the program name), or none with the reason in usageError.
std::optional<CommandLine> parseCommandLine(const QStringList &arguments, QString &usageError);

QString usageText();

} // namespace Morvane
