/*
 * Composes the message of each error class and passes it up to Error, which stores it as UTF-8;
 * the path or parameter name is also kept apart from the message.
 */
#include "Errors.h"

namespace Morvane {

// toStdString() encodes as UTF-8, which message() relies on when it decodes what().
Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()) {}

// "The path is empty." for path becomes "The path is empty. (Parameter 'path')".
ArgumentError::ArgumentError(const QString &parameterName, const QString &message)
    : Error(message + QStringLiteral(" (Parameter '") + parameterName + QStringLiteral("')"))
    , m_parameterName(parameterName) {}

IoError::IoError(const QString &path, const QString &message)
    : Error(message)
    , m_path(path) {}

FileNotFoundError::FileNotFoundError(const QString &path)
    : IoError(path, QStringLiteral("Could not find file '") + path + QStringLiteral("'.")) {}

DirectoryNotFoundError::DirectoryNotFoundError(const QString &path)
    : IoError(path, QStringLiteral("Could not find a part of the path '") + path +
                        QStringLiteral("'.")) {}

EndOfStreamError::EndOfStreamError(const QString &path)
    : IoError(path,
              QStringLiteral("Unable to read beyond the end of '") + path + QStringLiteral("'.")) {}

OverflowError::OverflowError()
    : Error(QStringLiteral("Arithmetic operation resulted in an overflow.")) {}

} // namespace Morvane
