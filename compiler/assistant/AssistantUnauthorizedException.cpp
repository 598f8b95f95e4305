/*
 * Hands the Error base its message, so code that throws supplies no text.
 */
#include "AssistantUnauthorizedException.h"

namespace Morvane {

AssistantUnauthorizedException::AssistantUnauthorizedException()
    : Error(QStringLiteral("Assistant authorization token is invalid or expired.")) {}

} // namespace Morvane
