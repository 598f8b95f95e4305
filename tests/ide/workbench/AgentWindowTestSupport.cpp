/*
 * Sets up the workspace folder and hands tool calls, as JSON text, to an assistant session,
 * waiting for each answer. The session is made from the window's callbacks, so the window has to
 * exist first and the session has to be renewed whenever the window is replaced.
 */
#include "AgentWindowTestSupport.h"

#include "ProgramTestSupport.h"

#include "assistant/IdeAssistantCallbacks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace Morvane::Testing {

AgentWindowTest::AgentWindowTest() {
    EXPECT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("w")));
    rebuildSession();
}

void AgentWindowTest::rebuildSession() {
    m_session = std::make_unique<IdeAssistantSession>(
        nullptr, window().AssistantToolCallbacks([this] { return commandCancellation.token(); }));
}

void AgentWindowTest::useHelpFolder(const QString &path) {
    MainWindowDialogSources sources;
    sources.HelpFolder = HelpFolder(path);
    rebuildWindow(std::move(sources));
    // The old session still holds the callbacks of the window that was just replaced.
    rebuildSession();
}

QString AgentWindowTest::workspace() const {
    return filePath(QStringLiteral("w"));
}

QString AgentWindowTest::inWorkspace(const QString &relative) const {
    return workspace() + u'/' + relative;
}

QString AgentWindowTest::writeAt(const QString &path, const QByteArray &bytes) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray AgentWindowTest::readAt(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a test that must tell a missing file from an
    // empty one has to check for its existence.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AgentWindowTest::openWorkspaceDocument() {
    openFiles({writeAt(inWorkspace(QStringLiteral("main.mv")), "DebugPrint(\"a\")\n")});
}

QString AgentWindowTest::callTool(const QString &name, const QJsonObject &arguments) {
    const AssistantToolCall call{QStringLiteral("call-1"), name,
                                 QString::fromUtf8(QJsonDocument(arguments).toJson())};
    return DebugTests::awaitTask(m_session->ExecuteToolCallAsync(call, true, true));
}

} // namespace Morvane::Testing
