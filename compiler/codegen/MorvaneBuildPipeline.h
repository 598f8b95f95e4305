#pragma once

#include "MorvaneBuildResult.h"

#include <QString>

#include <optional>

class QTextStream;

namespace Morvane {

class NativeExecutableBuilder;

// The one entry into the compiler for a whole build: loads, parses, checks and binds a
// program, emits it as C and has the builder write the executable beside the source.
class MorvaneBuildPipeline {
public:
    // Only a null or blank source path, a null output or a null builder leave as exceptions
    // (ArgumentError); every later failure becomes a failed result and the line "Error: "
    // plus its message on output, whether or not progress is reported.
    static MorvaneBuildResult Build(const QString &sourceFile, QTextStream *output,
                                    const NativeExecutableBuilder *executableBuilder,
                                    bool dumpSyntax, bool reportProgress);

private:
    static MorvaneBuildResult ReportFailure(QTextStream &output, const QString &message,
                                            const std::optional<QString> &fileName, int lineNumber,
                                            int columnNumber);
};

} // namespace Morvane
