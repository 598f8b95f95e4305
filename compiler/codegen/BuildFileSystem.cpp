/*
 * Turns Qt and standard library file calls, which report failure by a return value or an error
 * code, into calls that throw. Reading is split into loading the bytes and decoding them, so bytes
 * already in memory can take the same decoding. The existence tests do not throw and describe only
 * the moment of the call.
 */
#include "BuildFileSystem.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace Morvane {

QString joinPath(const QString &folder, const QString &relative) {
    return QDir::cleanPath(QDir(folder).filePath(relative));
}

bool fileExists(const QString &path) {
    return QFileInfo(path).isFile();
}

bool directoryExists(const QString &path) {
    return QFileInfo(path).isDir();
}

QString readTextDetectingBom(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file gets its own error type, so callers can tell it from one that exists but
        // cannot be read.
        if (!file.exists())
            throw FileNotFoundError(path);
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    }
    return decodeTextDetectingBom(file.readAll());
}

QString decodeTextDetectingBom(const QByteArray &bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

void writeTextReplacingFile(const QString &path, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // The steps stop at the first failure, so a short write never reaches commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IoError(path, QStringLiteral("Could not write '") + path + QStringLiteral("': ") +
                                file.errorString());
}

void deleteFileIfExists(const QString &path) {
    QFile file(path);
    // The existence test follows links and reports a link with a missing target as absent; the
    // second test lets such a link be deleted too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    if (!file.remove())
        throw IoError(path, QStringLiteral("Could not delete '") + path + QStringLiteral("': ") +
                                file.errorString());
}

void replaceFile(const QString &source, const QString &target) {
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename refuses to do.
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        throw IoError(target, QStringLiteral("Could not replace '") + target +
                                  QStringLiteral("': ") +
                                  QString::fromLocal8Bit(error.message().c_str()));
}

void createDirectoryWithParents(const QString &path) {
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(path))
        throw IoError(path, QStringLiteral("Could not create the folder '") + path +
                                QStringLiteral("'."));
}

} // namespace Morvane
