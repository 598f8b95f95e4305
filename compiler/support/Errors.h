#pragma once

#include <QString>

#include <stdexcept>

namespace Morvane {

// Base of every error the compiler raises; the message is kept as UTF-8 in what().
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);

    QString message() const { return QString::fromUtf8(what()); }
};

// A broken invariant inside the compiler ("Unsupported ...", "Missing symbol '...").
class InvalidOperationError : public Error {
public:
    using Error::Error;
};

// A caller passed an absent or invalid argument.
class ArgumentError : public Error {
public:
    ArgumentError(const QString &parameterName, const QString &message);

    const QString &parameterName() const { return m_parameterName; }

private:
    QString m_parameterName;
};

// A file could not be read or written.
class IoError : public Error {
public:
    IoError(const QString &path, const QString &message);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

class FileNotFoundError : public IoError {
public:
    explicit FileNotFoundError(const QString &path);
    FileNotFoundError(const QString &path, const QString &message)
        : IoError(path, message) {}
};

class DirectoryNotFoundError : public IoError {
public:
    explicit DirectoryNotFoundError(const QString &path);
    DirectoryNotFoundError(const QString &path, const QString &message)
        : IoError(path, message) {}
};

// A read ran past the end of a file or stream.
class EndOfStreamError : public IoError {
public:
    explicit EndOfStreamError(const QString &path);
};

// Input whose content breaks its format.
class InvalidDataError : public Error {
public:
    using Error::Error;
};

// An arithmetic conversion or operation left the range of its type.
class OverflowError : public Error {
public:
    OverflowError();
};

} // namespace Morvane
