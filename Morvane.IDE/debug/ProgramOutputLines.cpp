/*
 * Splits two output streams into lines, collects both in one pending list and emits that list in
 * batches.
 */
#include "ProgramOutputLines.h"

#include <utility>

namespace Morvane {

void ProgramOutputLines::append(ProgramOutputChannel channel, QByteArrayView bytes) {
    OutputLineSplitter &splitter =
        channel == ProgramOutputChannel::StandardOutput ? m_standardOutput : m_standardError;
    for (const QString &line : splitter.append(bytes))
        take(channel, line);
}

void ProgramOutputLines::finish() {
    if (const std::optional<QString> last = m_standardOutput.finish())
        take(ProgramOutputChannel::StandardOutput, *last);
    if (const std::optional<QString> last = m_standardError.finish())
        take(ProgramOutputChannel::StandardError, *last);
    deliver();
}

void ProgramOutputLines::take(ProgramOutputChannel channel, const QString &line) {
    if (line.trimmed().isEmpty())
        return;
    m_pending.append(
        channel == ProgramOutputChannel::StandardError ? QStringLiteral("stderr: ") + line : line);
    // A posted delivery takes whatever is pending when it runs, so three lines in one turn cause
    // one signal.
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(this, &ProgramOutputLines::deliver, Qt::QueuedConnection);
}

// A call still queued after finish() has delivered finds nothing pending and emits nothing. The
// list is emptied before receivers run, so lines added meanwhile start a new batch.
void ProgramOutputLines::deliver() {
    m_deliveryPosted = false;
    if (!m_pending.isEmpty())
        emit linesReady(std::exchange(m_pending, {}));
}

} // namespace Morvane
