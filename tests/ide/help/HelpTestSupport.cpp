/*
 * Gives the help tests a throwaway copy of the fixture pages, plus helpers that act on a shown
 * page and read it. HelpFixture fills its temporary directory first and then builds the HelpFolder
 * on the copy. path() and writePage() resolve against that folder's root, so a test can replace or
 * remove a page without touching the source fixtures.
 */
#include "HelpTestSupport.h"

#include "help/HelpInlineLineView.h"
#include "help/HelpPageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace Morvane::Testing {

namespace {

// A failed ASSERT_TRUE marks the test as failed but returns from this helper alone; the
// HelpFixture constructor carries on. The same holds for writeFile().
void copyTree(const QString &from, const QString &to) {
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        // QFile::copy creates no folders, so images/badge.png needs its images folder made first.
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

} // namespace

bool clickHelpLink(HelpPageView &page, const QString &target) {
    for (HelpInlineLineView *line : page.findChildren<HelpInlineLineView *>()) {
        for (const HelpLinkArea &area : line->linkAreas()) {
            if (area.Target != target)
                continue;
            page.scrollArea().ensureWidgetVisible(line);
            // Lets the scrolling take effect before the press. The link's rectangle is in the line
            // widget's own coordinates, so it stays right after scrolling.
            QCoreApplication::processEvents();
            QTest::mouseClick(line, Qt::LeftButton, {}, area.Rect.center());
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

QStringList helpLabelTexts(const QWidget &page) {
    QStringList texts;
    for (const QLabel *label : page.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

HelpFixture::HelpFixture() {
    const QString root = m_directory.path() + QStringLiteral("/Help");
    copyTree(QStringLiteral(MORVANE_FIXTURES_DIR "/help"), root);
    // These names differ from "Help" by a suffix and by case, so a bare prefix match or a
    // case-blind path comparison would wrongly let them through.
    for (const char *sibling : {"Help2", "help"})
        writeFile(m_directory.path() + u'/' + QLatin1String(sibling) + QStringLiteral("/page.html"),
                  "<html><head><title>Outside</title></head><body/></html>");
    m_folder = std::make_unique<HelpFolder>(root);
}

QString HelpFixture::path(const QString &relative) const {
    return m_folder->rootPath() + u'/' + relative;
}

QString HelpFixture::writePage(const QString &relative, const QByteArray &content) const {
    const QString file = path(relative);
    writeFile(file, content);
    return file;
}

} // namespace Morvane::Testing
