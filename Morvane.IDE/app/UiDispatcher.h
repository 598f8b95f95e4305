#pragma once

#include <functional>

class QObject;

namespace Morvane {

// Runs the action on a later turn of the UI thread's event loop, after the input and
// layout work already waiting there. Nothing runs when the context is destroyed first.
void postAtBackgroundPriority(QObject *context, std::function<void()> action);

} // namespace Morvane
