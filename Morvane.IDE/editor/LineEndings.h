#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Morvane {

// The first line end of the text: "\r\n", a lone "\r" or "\n"; none when it has none.
std::optional<QString> firstLineEnding(QStringView text);

// The text with every "\r\n" and every lone "\r" turned into "\n".
QString toLineFeeds(QString text);

// A line-feed text with every "\n" turned into the given line end.
QString withLineEnding(QString lineFeedText, const QString &lineEnding);

} // namespace Morvane
