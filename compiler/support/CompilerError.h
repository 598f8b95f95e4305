#pragma once

#include "Errors.h"

namespace Morvane {

// A user error with its source position; the message is "file:line:column: text".
class CompilerError : public Error {
public:
    CompilerError(const QString &fileName, int lineNumber, int columnNumber, const QString &text);

    const QString &FileName() const { return m_fileName; }
    int LineNumber() const { return m_lineNumber; }
    int ColumnNumber() const { return m_columnNumber; }
    QString Message() const { return message(); }

private:
    QString m_fileName;
    int m_lineNumber;
    int m_columnNumber;
};

} // namespace Morvane
