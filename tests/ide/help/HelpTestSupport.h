#pragma once

#include "help/HelpFolder.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace Morvane {
class HelpPageView;
}

namespace Morvane::Testing {

// Clicks the page's link to the target as a reader would, scrolled into view first; false
// when the page has no such link.
bool clickHelpLink(HelpPageView &page, const QString &target);

// The texts of the page's labels, in the order of the page.
QStringList helpLabelTexts(const QWidget &page);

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
