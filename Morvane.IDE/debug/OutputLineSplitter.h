#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// Cuts one output stream of a program into lines as its bytes arrive in chunks of any size.
// A line ends at "\n", "\r\n" or a lone "\r", also when the two bytes of "\r\n" come in
// different chunks. Lines are decoded from UTF-8 once whole, so a character split between
// chunks stays intact; invalid bytes become replacement characters.
class OutputLineSplitter {
public:
    // The lines this chunk completes, without their line ends.
    QStringList append(QByteArrayView bytes);
    // The last line when the stream ended without a line end; nothing when it ended with one.
    std::optional<QString> finish();

private:
    QByteArray m_partial;
    bool m_afterCarriageReturn = false;
};

} // namespace Morvane
