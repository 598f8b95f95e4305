#pragma once

#include <QString>

namespace Morvane {

// The folder that holds the help pages: "Help" beside the program, or any folder a caller
// names (tests use a fixture). Paths compare the way the file system does.
class HelpFolder {
public:
    // Made a full path; throws ArgumentError for a blank path.
    explicit HelpFolder(const QString &rootPath);

    // The folder "Help" in the program's folder.
    static HelpFolder besideProgram();

    const QString &rootPath() const { return m_rootPath; }

    // True when the full path lies below the root (the root itself does not).
    bool contains(const QString &fullPath) const;

    // The full path relative to the root, with '/' separators; it climbs with ".." segments
    // when the path lies outside.
    QString relativePath(const QString &fullPath) const;

private:
    QString m_rootPath;
};

} // namespace Morvane
