#pragma once

#include <QString>

class QWidget;

namespace Morvane {

// A loaded page, ready for its host.
struct HelpPageDefinition {
    // The address exactly as requested.
    QString Uri;
    QString Title;
    // The page control; the host that applies the definition takes it over.
    QWidget *Content = nullptr;
    // The offset the page is to be shown at.
    double ScrollOffset = 0;
};

} // namespace Morvane
