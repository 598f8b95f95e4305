/*
 * Gives a permission decision as readable text, with the feedback when it is a refusal.
 */
#include "CopilotPermission.h"

namespace Morvane {

QString toString(const PermissionDecision &decision) {
    if (const auto *reject = std::get_if<PermissionDecisionReject>(&decision))
        return QStringLiteral("Reject: ") + reject->Feedback;
    return QStringLiteral("ApproveOnce");
}

} // namespace Morvane
