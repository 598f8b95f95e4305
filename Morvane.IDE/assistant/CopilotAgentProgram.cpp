/*
 * Picks the agent program in three steps; a variable holding only blanks counts as unset, and an
 * installed copy counts only if executable.
 */
#include "CopilotAgentProgram.h"

#include <QFileInfo>

namespace Morvane {

QString copilotAgentProgram() {
    const QString configured = qEnvironmentVariable("MORVANE_COPILOT_AGENT");
    if (!configured.trimmed().isEmpty())
        return configured;
    const QString installed = QStringLiteral(MORVANE_INSTALLED_COPILOT_AGENT);
    if (!installed.isEmpty() && QFileInfo(installed).isExecutable())
        return installed;
    return QStringLiteral("copilot");
}

} // namespace Morvane
