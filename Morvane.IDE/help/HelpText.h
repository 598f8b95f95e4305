#pragma once

#include <QString>

namespace Morvane {

// Every run of white space becomes one space; white space at both ends is dropped.
QString NormalizeHelpText(QStringView text);

// Empty for a text of white space only; otherwise NormalizeHelpText, keeping one space at
// an end that had white space, so that words of neighbouring nodes stay apart.
QString NormalizeInlineHelpText(QStringView text);

// A tool tip that shows the text exactly as it stands: Qt would take text that looks like
// markup for rich text.
QString plainToolTip(const QString &text);

} // namespace Morvane
