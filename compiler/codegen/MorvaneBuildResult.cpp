/*
 * Renders a build result, with its failure nested inside, as one line of text for display.
 */
#include "MorvaneBuildResult.h"

namespace Morvane {

QString MorvaneBuildFailure::toString() const {
    return QStringLiteral("MorvaneBuildFailure { Message = ") + Message +
           QStringLiteral(", FileName = ") + FileName.value_or(QString()) +
           QStringLiteral(", LineNumber = ") + QString::number(LineNumber) +
           QStringLiteral(", ColumnNumber = ") + QString::number(ColumnNumber) +
           QStringLiteral(" }");
}

// An absent value prints as nothing after its equals sign: a failure without a file gives
// "FileName = , LineNumber = 0", and a successful result ends in an empty Failure.
QString MorvaneBuildResult::toString() const {
    return QStringLiteral("MorvaneBuildResult { Succeeded = ") +
           (Succeeded ? QStringLiteral("True") : QStringLiteral("False")) +
           QStringLiteral(", ExecutableFile = ") + ExecutableFile.value_or(QString()) +
           QStringLiteral(", Failure = ") + (Failure ? Failure->toString() : QString()) +
           QStringLiteral(" }");
}

} // namespace Morvane
