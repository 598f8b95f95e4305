/*
 * Joins a source position and a text into one message for the base class, and keeps the position
 * separately for callers.
 */
#include "CompilerError.h"

namespace Morvane {

static QString positionedMessage(const QString &fileName, int lineNumber, int columnNumber,
                                 const QString &text) {
    return fileName + u':' + QString::number(lineNumber) + u':' + QString::number(columnNumber) +
           QStringLiteral(": ") + text;
}

// The base is constructed before the members, so the message is made from the arguments.
CompilerError::CompilerError(const QString &fileName, int lineNumber, int columnNumber,
                             const QString &text)
    : Error(positionedMessage(fileName, lineNumber, columnNumber, text))
    , m_fileName(fileName)
    , m_lineNumber(lineNumber)
    , m_columnNumber(columnNumber) {}

} // namespace Morvane
