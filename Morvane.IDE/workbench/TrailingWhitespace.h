#pragma once

#include <QString>
#include <QStringView>

namespace Morvane {

// The text with the spaces and horizontal tabs at the end of every line removed, the last
// line's too. Lines end at "\r\n", a lone "\r" or a lone "\n", and every line end stays as it
// was; other white space stays.
QString TrimTrailingWhitespaceByLine(const QString &text);

// Appends the line without its trailing spaces and tabs.
void AppendLineWithoutTrailingWhitespace(QString &builder, QStringView line);

} // namespace Morvane
