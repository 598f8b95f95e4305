#pragma once

#include <QFont>
#include <QStringList>

namespace Morvane {

// Code is set in "Consolas" where it is installed, else in the system's fixed-width font.
QStringList transcriptCodeFontFamilies();

// Fonts that set only what they name: the family and the rest come from the widget that
// shows the text, so the window's font reaches the transcript.
QFont transcriptTextFont(int pixelSize, int weight, bool italic = false);
QFont transcriptCodeFont(int pixelSize);

} // namespace Morvane
