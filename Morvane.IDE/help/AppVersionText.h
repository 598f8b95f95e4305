#pragma once

#include <QString>

namespace Morvane {

// The program's version as shown to users: the project version with trailing zero numbers
// dropped, the first number always kept ("1.2.0.0" gives "1.2", "3.0.0.0" gives "3"). Made
// once.
const QString &GetAppVersionText();

// The same for any version of up to four dot-separated numbers; blank or malformed text
// gives "0.0.0".
QString formatAppVersionText(QStringView version);

} // namespace Morvane
