#pragma once

#include "help/HelpFolder.h"

#include <QTemporaryDir>

#include <memory>

namespace Morvane::Testing {

// A copy of the fixture help pages in a folder named "Help", beside the sibling folders
// "Help2" and "help", each holding a page.html that no address may reach.
class HelpFixture {
public:
    HelpFixture();

    const HelpFolder &folder() const { return *m_folder; }
    QString path(const QString &relative) const;
    // Writes a page file below the help folder.
    QString writePage(const QString &relative, const QByteArray &content) const;

private:
    QTemporaryDir m_directory;
    std::unique_ptr<HelpFolder> m_folder;
};

} // namespace Morvane::Testing
