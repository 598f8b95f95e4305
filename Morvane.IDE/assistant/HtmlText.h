#pragma once

#include <QString>

namespace Morvane {

// The plain text of a help page for the model: scripts and styles dropped, line-making
// elements turned into line feeds, other tags dropped, character references decoded, runs of
// blanks and of blank lines shortened, the ends trimmed.
QString StripHtml(const QString &html);

} // namespace Morvane
