#pragma once

#include "AppVersionText.h"
#include "HelpDocument.h"
#include "HelpFolder.h"

namespace Morvane {

// A page file read for showing: its title and body, with the tokens replaced.
struct HelpPageContent {
    QString FilePath;
    // The text of head/title, trimmed; "Help" when missing or blank.
    QString Title;
    // The body element, or none. The three names are matched without a namespace, so a
    // page whose elements carry one has the title "Help" and no body.
    std::shared_ptr<const HelpElement> Body;
};

// Errors of resolving the address and of reading the file propagate.
HelpPageContent ReadHelpPageContent(const HelpFolder &folder, const QString &address,
                                    const QString &versionText = GetAppVersionText());

// The title and body of a document already read.
HelpPageContent helpPageContentOf(const HelpDocument &document, const QString &filePath);

} // namespace Morvane
