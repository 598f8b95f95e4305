#include "HelpTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace Morvane::Testing {

namespace {

void copyTree(const QString &from, const QString &to) {
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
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

HelpFixture::HelpFixture() {
    const QString root = m_directory.path() + QStringLiteral("/Help");
    copyTree(QStringLiteral(MORVANE_FIXTURES_DIR "/help"), root);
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
