#pragma once

#include <qcoro/qcorotask.h>

namespace Morvane {

// Implemented by a provider that holds resources its owner must release before dropping it.
class IAsyncDisposable {
public:
    virtual ~IAsyncDisposable() = default;

    virtual QCoro::Task<void> DisposeAsync() = 0;
};

} // namespace Morvane
