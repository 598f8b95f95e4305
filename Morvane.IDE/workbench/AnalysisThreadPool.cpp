/*
 * The pool is built on first use, with its stack size set before any thread starts.
 */
#include "AnalysisThreadPool.h"

#include <QThreadPool>

namespace Morvane {

namespace {

class AnalysisPool final : public QThreadPool {
public:
    AnalysisPool() { setStackSize(8 * 1024 * 1024); }
};

} // namespace

QThreadPool &analysisThreadPool() {
    static AnalysisPool pool;
    return pool;
}

} // namespace Morvane
