/*
 * Encodes the text first, then opens, writes and commits; the first step to fail, a short write
 * included, skips the rest and throws.
 */
#include "DocumentFile.h"

#include "support/Errors.h"

#include <QSaveFile>

namespace Morvane {

void writeDocumentFile(const QString &path, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IoError(path, QStringLiteral("Could not write '") + path + QStringLiteral("': ") +
                                file.errorString());
}

} // namespace Morvane
