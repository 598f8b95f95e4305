#pragma once

#include "HelpPageFinding.h"
#include "HelpPageInventory.h"

#include <vector>

namespace Morvane {

class NativeExecutableBuilder;

struct HelpSampleJob {
    QString Page;
    HelpSample Sample;
};

// Builds every sample through the build pipeline, several at once with one builder, and runs
// those that show their output headless with a time limit, comparing what they print.
class HelpSampleRunner {
public:
    HelpSampleRunner(const NativeExecutableBuilder &builder, int timeLimitMilliseconds);

    // Each sample is built in a folder of its own below the scratch folder.
    std::vector<HelpPageFinding> run(const std::vector<HelpSampleJob> &jobs,
                                     const QString &scratchFolder) const;

private:
    std::vector<HelpPageFinding> runOne(const HelpSampleJob &job, const QString &folder) const;

    const NativeExecutableBuilder &m_builder;
    int m_timeLimit;
};

} // namespace Morvane
