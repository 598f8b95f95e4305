#pragma once

#include <QString>
#include <QStringView>

namespace Morvane {

// A version of up to four dot-separated numbers (major, minor, build, revision) as the user
// reads it: trailing zero numbers dropped but the first kept, so 1.4.0.0 reads 1.4 and
// 2.0.0.0 reads 2. A text that is no such version reads 0.0.0.
QString formatAppVersionText(QStringView version);

// The program's own version in that form.
QString GetAppVersionText();

} // namespace Morvane
