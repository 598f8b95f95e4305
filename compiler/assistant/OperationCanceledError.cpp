/*
 * Gives a canceled operation its error, with a default English message or the caller's own.
 */
#include "OperationCanceledError.h"

namespace Morvane {

OperationCanceledError::OperationCanceledError()
    : Error(QStringLiteral("The operation was canceled.")) {}

OperationCanceledError::OperationCanceledError(const QString &message)
    : Error(message) {}

} // namespace Morvane
