/*
 * Turns a help address into the title and body of its page: the address is resolved to a path, the
 * file read and its tokens replaced, and only then are title and body looked up.
 */
#include "HelpPageContent.h"

#include "HelpAddress.h"
#include "HelpDocumentReader.h"
#include "HelpTokens.h"

namespace Morvane {

HelpPageContent helpPageContentOf(const HelpDocument &document, const QString &filePath) {
    HelpPageContent content;
    content.FilePath = filePath;
    const auto head = document.Root ? document.Root->child(u"head") : nullptr;
    const auto title = head ? head->child(u"title") : nullptr;
    content.Title = title ? title->descendantText().trimmed() : QString();
    if (content.Title.isEmpty())
        content.Title = QStringLiteral("Help");
    // Shared, so the body outlives the document it came from.
    if (document.Root)
        content.Body = document.Root->child(u"body");
    return content;
}

HelpPageContent ReadHelpPageContent(const HelpFolder &folder, const QString &address,
                                    const QString &versionText) {
    const QString path = ResolveHelpPagePath(folder, address);
    HelpDocument document = readHelpDocument(path);
    // Must come before the lookup: the title is copied out as a string and would miss later
    // replacements.
    ApplyHelpDocumentTokens(document, versionText);
    return helpPageContentOf(document, path);
}

} // namespace Morvane
