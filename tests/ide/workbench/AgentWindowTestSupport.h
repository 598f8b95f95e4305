#pragma once

#include "MainWindowTestSupport.h"

#include "assistant/CancellationToken.h"
#include "assistant/IdeAssistantSession.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace Morvane::Testing {

// A document window whose agent tools work in the folder "w" of the test folder; the test
// folder itself, around it, stands for everything outside the workspace. The tools are called
// as the model calls them, through a session without a provider.
class AgentWindowTest : public DocumentWindowTest {
protected:
    AgentWindowTest();

    // The workspace folder and a path in it.
    QString workspace() const;
    QString inWorkspace(const QString &relative) const;
    // A file with the bytes, its folders made; its full path.
    static QString writeAt(const QString &path, const QByteArray &bytes);
    static QByteArray readAt(const QString &path);
    // Opens the workspace's main.mv, which holds one line of output, and selects it.
    void openWorkspaceDocument();

    // The tool's answer to the model.
    QString callTool(const QString &name, const QJsonObject &arguments);
    // Builds the window anew with the help pages of the folder.
    void useHelpFolder(const QString &path);

    // Cancels a command the tools run.
    CancellationSource commandCancellation;

private:
    void rebuildSession();

    std::unique_ptr<IdeAssistantSession> m_session;
};

} // namespace Morvane::Testing
