#pragma once

#include <QBrush>
#include <QFont>
#include <QString>

class QLabel;

namespace Morvane {

// A short text that is not for selecting (speakers, list markers, code tags), always shown
// as written.
QLabel *createTranscriptLabel(const QString &text, const QFont &font, const QBrush &foreground);

} // namespace Morvane
