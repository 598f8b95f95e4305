/*
 * Fills a temporary workspace with files and links, where a failed step is a non-fatal test
 * failure and the helper still returns its path.
 */
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace AssistantTests {

ScratchFolder::ScratchFolder() {
    EXPECT_TRUE(m_folder.isValid());
    EXPECT_TRUE(QDir().mkpath(root()));
    EXPECT_TRUE(QDir().mkpath(outside()));
}

QString ScratchFolder::write(const QString &relative, const QByteArray &bytes) const {
    const QString full = path(relative);
    // QFile creates the file but not its parent folders.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
    writeBytes(full, bytes);
    return full;
}

QString ScratchFolder::link(const QString &relative, const QString &target) const {
    const QString full = path(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
    // The target comes first, the link's own name second.
    EXPECT_TRUE(QFile::link(target, full)) << full.toStdString();
    return full;
}

QByteArray readBytes(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // A short write fails the test too; the QFile destructor then flushes and closes.
    EXPECT_EQ(file.write(bytes), bytes.size());
}

} // namespace AssistantTests
