#pragma once

class QThreadPool;

namespace Morvane {

// The threads that analyse documents. The parser's deepest nesting needs about 4 MB of stack,
// more than a thread gets by default where the stack limit is unlimited, so these threads ask
// for 8 MiB.
QThreadPool &analysisThreadPool();

} // namespace Morvane
