#pragma once

#include "support/Errors.h"

namespace Morvane {

// A wait or an operation ended because its cancellation was requested or its time ran out.
class OperationCanceledError : public Error {
public:
    OperationCanceledError();
    explicit OperationCanceledError(const QString &message);
};

} // namespace Morvane
