#pragma once

#include "HelpFolder.h"

#include <QString>
#include <QUrl>

namespace Morvane {

// The address of the first page the viewer shows.
inline constexpr QStringView WelcomeHelpAddress = u"help://welcome";

// The file a "help://" address names. Throws InvalidOperationError "Unsupported help page
// '...'." for anything but an absolute help address, "Help page '...' is invalid." when it
// names nothing or a place outside the folder, and FileNotFoundError "Help page '...' was
// not found." when the file does not exist.
QString ResolveHelpPagePath(const HelpFolder &folder, const QString &address);

// The host and the path segments of the address, each unescaped, joined with '/'; ".html"
// is appended when the last segment has no extension. Empty when the address names nothing.
QString BuildHelpRelativePath(const QUrl &address);

// A rooted reference unchanged; otherwise the reference taken against the page's folder.
QString ResolveHelpAssetPath(const QString &pagePath, const QString &reference);

// What a link opens: an absolute address unchanged, a help address for a page file, else
// the full path of the file.
QString ResolveHelpHyperlink(const HelpFolder &folder, const QString &pagePath,
                             const QString &href);

// The help address of a page file: its path below the folder without the extension. A
// file outside the folder gives an address that climbs out of it, which resolving rejects.
QString BuildHelpUriFromPath(const HelpFolder &folder, const QString &fullPath);

// The address parsed when it is absolute (has a scheme), else an invalid URL.
QUrl parseAbsoluteAddress(const QString &address);

bool isWelcomeHelpAddress(const QString &address);

} // namespace Morvane
