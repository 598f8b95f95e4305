#pragma once

#include "help/HelpDocument.h"

#include <QString>

#include <optional>
#include <vector>

namespace Morvane {

// A block of code the page shows with a copy button: a whole program.
struct HelpSample {
    QString Code;
    // The page line of the sample's first line.
    int FirstLine = 0;
    // The <pre class="output"> right after it, when there is one: what the program prints.
    std::optional<QString> ExpectedOutput;
    int OutputFirstLine = 0;
};

struct HelpReference {
    QString Target;
    int LineNumber = 0;
};

struct HelpPageProblem {
    int LineNumber = 0;
    QString Message;
};

// What a page body shows, read the way the help renderer reads it: its samples in the order
// they are shown, its link targets and image sources, and the content it would not show.
struct HelpPageInventory {
    std::vector<HelpSample> Samples;
    // The text of every code block, output blocks included, in the order they are shown.
    std::vector<QString> CodeBlocks;
    std::vector<HelpReference> Links;
    std::vector<HelpReference> Images;
    std::vector<HelpPageProblem> Problems;
};

HelpPageInventory collectHelpPageInventory(const HelpElement &body);

// Whether the element's class attribute names the class.
bool hasHelpClass(const HelpElement &element, QStringView name);

// The text of a code block as the page shows it: carriage returns removed.
QString helpCodeText(const HelpElement &element);

} // namespace Morvane
