#pragma once

#include <QString>

namespace Morvane {

// The sign-in's instructions as the panel shows them: the code the user types, apart from the
// other lines.
struct DeviceFlowInstructions {
    QString Info;
    QString Code;

    bool operator==(const DeviceFlowInstructions &) const = default;
};

// The first line that begins with "Code: " (after leading white space) gives the code; the
// lines that do not begin so are the info. Without such a line the whole text is the info.
DeviceFlowInstructions splitDeviceFlowStatus(const QString &status);

} // namespace Morvane
