/*
 * Wraps the editor text in a labelled fenced block, shortening long text first. Trimming serves
 * only the emptiness test, so surrounding white space is kept.
 */
#include "ActiveDocumentContext.h"

namespace Morvane {

namespace {

constexpr qsizetype contextLimit = 5000;

} // namespace

std::optional<QString> formatActiveDocumentContext(const QString &fileLabel,
                                                   const QString &editorText) {
    if (editorText.trimmed().isEmpty())
        return std::nullopt;
    // 5000 characters pass whole, 5001 are cut; the marker comes on top of the limit.
    const QString text = editorText.size() > contextLimit
                             ? editorText.left(contextLimit) + QStringLiteral("\n' ...truncated...")
                             : editorText;
    return QStringLiteral("Active editor file: ") + fileLabel + QStringLiteral("\n```morvane\n") +
           text + QStringLiteral("\n```");
}

} // namespace Morvane
