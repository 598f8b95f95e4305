/*
 * Translates between help addresses, page files and the links inside pages. Opening goes from
 * address to relative path to full path, with ResolveHelpPagePath() checking each stage before it
 * returns a file. Links go the other way: ResolveHelpHyperlink() finds the target beside the
 * current page and turns a page file back into an address, which can then be resolved like any
 * other.
 */
#include "HelpAddress.h"

#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/NameComparison.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Morvane {

namespace {

QString unescaped(QStringView segment) {
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

// A last segment "name." counts as having no extension, as on the original platform.
bool hasExtension(QStringView path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // Without a slash the index is -1, so a dot at the very start still counts. A dot in a folder
    // name does not: "v1.2/intro" has no extension.
    return dot > slash && dot < path.size() - 1;
}

InvalidOperationError invalidPage(const QString &address) {
    return InvalidOperationError(QStringLiteral("Help page '") + address +
                                 QStringLiteral("' is invalid."));
}

bool isRooted(QStringView reference) {
    if (reference.startsWith(u'/') || reference.startsWith(u'\\'))
        return true;
    return reference.size() >= 2 && reference[1] == u':' && reference[0].isLetter() &&
           reference[0].unicode() < 0x80;
}

} // namespace

QUrl parseAbsoluteAddress(const QString &address) {
    // Strict mode rejects malformed addresses instead of repairing them.
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return QUrl();
    return url;
}

bool isWelcomeHelpAddress(const QString &address) {
    return namesEqual(address, WelcomeHelpAddress);
}

QString BuildHelpRelativePath(const QUrl &address) {
    QStringList segments;
    const QString host = unescaped(address.host(QUrl::FullyEncoded));
    if (!host.trimmed().isEmpty())
        segments.append(host);
    const QString path = address.path(QUrl::FullyEncoded);
    // Splitting comes before unescaping, so an escaped slash does not divide a segment here.
    for (QStringView segment : QStringView(path).split(u'/', Qt::SkipEmptyParts))
        segments.append(unescaped(segment));
    if (segments.isEmpty())
        return QString();
    QString joined = segments.join(u'/');
    if (!hasExtension(joined))
        joined += QStringLiteral(".html");
    return joined;
}

QString ResolveHelpPagePath(const HelpFolder &folder, const QString &address) {
    const QUrl url = parseAbsoluteAddress(address);
    // A failed parse arrives as an empty URL, so one test covers bad, relative and foreign
    // addresses.
    if (url.isEmpty() || url.scheme().compare(u"help", Qt::CaseInsensitive) != 0)
        throw InvalidOperationError(QStringLiteral("Unsupported help page '") + address +
                                    QStringLiteral("'."));
    const QString relative = BuildHelpRelativePath(url);
    // A null character would cut the path short at the operating system.
    if (relative.trimmed().isEmpty() || relative.contains(QChar(u'\0')))
        throw invalidPage(address);
    const QString path = fullPath(folder.rootPath() + u'/' + relative);
    // Tested on the unescaped, joined path, the same one the file check below uses. It comes
    // before that check, so an address outside the folder gets the same error whether or not a
    // file exists there.
    if (!folder.contains(path))
        throw invalidPage(address);
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(path, QStringLiteral("Help page '") + address +
                                          QStringLiteral("' was not found."));
    return path;
}

QString ResolveHelpAssetPath(const QString &pagePath, const QString &reference) {
    if (isRooted(reference))
        return reference;
    // A page path without a slash has no folder to start from, so the program's own folder is
    // used.
    const QString folder = pagePath.contains(u'/') ? QFileInfo(pagePath).path()
                                                   : QCoreApplication::applicationDirPath();
    return fullPath(folder + u'/' + reference);
}

QString ResolveHelpHyperlink(const HelpFolder &folder, const QString &pagePath,
                             const QString &href) {
    // Must come first, since an absolute address would otherwise be joined to the page's folder as
    // if it were a file name.
    if (!parseAbsoluteAddress(href).isEmpty())
        return href;
    const QString path = ResolveHelpAssetPath(pagePath, href);
    if (QFileInfo(path).suffix().compare(u"html", Qt::CaseInsensitive) == 0)
        return BuildHelpUriFromPath(folder, path);
    return path;
}

QString BuildHelpUriFromPath(const HelpFolder &folder, const QString &fullPath) {
    QString relative = folder.relativePath(fullPath);
    const qsizetype slash = relative.lastIndexOf(u'/');
    const qsizetype dot = relative.lastIndexOf(u'.');
    // Cuts only a dot in the last segment, so "v1.2/intro" keeps its folder name whole.
    if (dot > slash)
        relative.truncate(dot);
    QStringList segments;
    for (QStringView segment : QStringView(relative).split(u'/'))
        segments.append(
            QString::fromUtf8(QUrl::toPercentEncoding(segment.toString(), "!$&'()*+,;=:@")));
    // Outside the folder the address has no host, since a host cannot climb: "help:///../x".
    const QString prefix =
        segments.front() == u".." ? QStringLiteral("help:///") : QStringLiteral("help://");
    return prefix + segments.join(u'/');
}

} // namespace Morvane
