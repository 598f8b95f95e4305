/*
 * Writes a diagnostic as text and hashes it for Qt's containers; both cover the five fields that
 * the defaulted equality compares, so equal diagnostics get equal hashes under the same seed.
 */
#include "EditorDiagnostic.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString EditorDiagnostic::toString() const {
    return RecordText(QStringLiteral("EditorDiagnostic"))
        .field(u"Message", Message)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .field(u"Length", Length)
        .field(u"FileName", FileName)
        .toString();
}

size_t qHash(const EditorDiagnostic &diagnostic, size_t seed) {
    return recordHash(seed, diagnostic.Message, diagnostic.LineNumber, diagnostic.ColumnNumber,
                      diagnostic.Length, diagnostic.FileName);
}

} // namespace Morvane
