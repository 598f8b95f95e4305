#pragma once

#include "help/HelpFolder.h"

#include <QString>

namespace Morvane {

// The read_help tool: the list of topics for an empty topic or "list", else the page's plain
// text. A topic naming no page, or a place outside the help folder, gets the answer "Help topic
// '...' not found. ...".
QString readHelpTopic(const HelpFolder &folder, const QString &topic);

} // namespace Morvane
