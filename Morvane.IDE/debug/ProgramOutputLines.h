#pragma once

#include "OutputLineSplitter.h"

#include <QObject>
#include <QStringList>

namespace Morvane {

enum class ProgramOutputChannel { StandardOutput, StandardError };

// A running program's two output streams as the lines the Messages pane shows: blank lines
// dropped, error lines prefixed "stderr: ", each stream in its own order and the two interleaved
// as their bytes arrived. Lines are handed on in one batch per event-loop turn, so a program that
// prints without pause costs the window one append per turn and cannot starve its input.
class ProgramOutputLines : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void append(ProgramOutputChannel channel, QByteArrayView bytes);
    // Both streams have ended: their unterminated last lines join the batch, which is handed
    // on at once, so it comes before whatever reports the program's end.
    void finish();

signals:
    void linesReady(const QStringList &lines);

private:
    void take(ProgramOutputChannel channel, const QString &line);
    void deliver();

    OutputLineSplitter m_standardOutput;
    OutputLineSplitter m_standardError;
    QStringList m_pending;
    bool m_deliveryPosted = false;
};

} // namespace Morvane
