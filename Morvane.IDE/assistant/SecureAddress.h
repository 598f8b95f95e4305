#pragma once

#include <QUrl>

namespace Morvane {

// https, or http to this machine only: what may carry a token or open in the user's browser
// without sending anything in clear to another machine.
bool isSecureAddress(const QUrl &url);

} // namespace Morvane
