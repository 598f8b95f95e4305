#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace AssistantTests {

// A temporary folder holding a workspace "ws" and a folder "outside" beside it.
class ScratchFolder {
public:
    ScratchFolder();

    QString root() const { return m_folder.path() + QStringLiteral("/ws"); }
    QString outside() const { return m_folder.path() + QStringLiteral("/outside"); }
    // A path below the workspace.
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    // Writes the bytes below the workspace, creating folders; returns the full path.
    QString write(const QString &relative, const QByteArray &bytes) const;
    // A symbolic link below the workspace to target; returns the link's full path.
    QString link(const QString &relative, const QString &target) const;

private:
    QTemporaryDir m_folder;
};

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace AssistantTests
