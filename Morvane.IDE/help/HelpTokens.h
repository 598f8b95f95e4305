#pragma once

#include "AppVersionText.h"
#include "HelpDocument.h"

namespace Morvane {

// Every "{{APP_VERSION}}" replaced with the version text; empty text is returned unchanged.
QString ReplaceHelpTokens(const QString &text, const QString &versionText = GetAppVersionText());

// ReplaceHelpTokens over every text node and every attribute value of the document.
void ApplyHelpDocumentTokens(HelpDocument &document,
                             const QString &versionText = GetAppVersionText());

} // namespace Morvane
