#pragma once

#include "HelpPageFinding.h"

#include <QStringList>

#include <vector>

namespace Morvane {

class NativeExecutableBuilder;

struct HelpCheckOptions {
    QString HelpFolder;
    // MorvaneRuntime.h, which gives the runtime constants their values.
    QString RuntimeHeader;
    // Builds the samples; none checks the pages without building them.
    const NativeExecutableBuilder *SampleBuilder = nullptr;
    // Where the samples are built and run.
    QString ScratchFolder;
    int SampleTimeLimitMilliseconds = 10000;
    // Paths below the help folder. Empty checks every page and the folder as a whole: the
    // topics and function pages that must exist, the function index and the constant groups.
    QStringList Pages;
};

// Everything wrong with the pages, ordered by page and line.
std::vector<HelpPageFinding> checkHelpPages(const HelpCheckOptions &options);

} // namespace Morvane
