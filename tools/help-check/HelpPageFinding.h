#pragma once

#include <QString>

namespace Morvane {

// Something wrong with a help page: the page's path below the help folder ('/' separated),
// the line (0 when it concerns the whole page) and what is wrong.
struct HelpPageFinding {
    QString Page;
    int LineNumber = 0;
    QString Message;

    bool operator==(const HelpPageFinding &) const = default;

    // "page:line: message", or "page: message" without a line.
    QString toString() const;
};

} // namespace Morvane
