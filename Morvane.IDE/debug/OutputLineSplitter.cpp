/*
 * Scans each chunk for line ends, keeping the unfinished tail in m_partial and a closing carriage
 * return in a flag until the next chunk or finish() settles them.
 */
#include "OutputLineSplitter.h"

#include <utility>

namespace Morvane {

QStringList OutputLineSplitter::append(QByteArrayView bytes) {
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    // After "ab\r" the line "ab" is already out, so the first byte of a next chunk "\ncd" is
    // skipped, or it would add an empty line.
    qsizetype start = m_afterCarriageReturn && bytes.front() == '\n' ? 1 : 0;
    m_afterCarriageReturn = false;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte != '\n' && byte != '\r')
            continue;
        m_partial.append(bytes.sliced(start, i - start));
        lines.append(QString::fromUtf8(std::exchange(m_partial, {})));
        if (byte == '\r') {
            if (i + 1 == bytes.size())
                m_afterCarriageReturn = true;
            else if (bytes[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    m_partial.append(bytes.sliced(start));
    return lines;
}

std::optional<QString> OutputLineSplitter::finish() {
    m_afterCarriageReturn = false;
    if (m_partial.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(std::exchange(m_partial, {}));
}

} // namespace Morvane
