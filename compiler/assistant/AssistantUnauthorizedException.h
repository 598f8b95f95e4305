#pragma once

#include "support/Errors.h"

namespace Morvane {

// Raised by a provider whose credentials are rejected; the panel then asks for a new sign-in.
// The message is fixed, whatever the service said.
class AssistantUnauthorizedException : public Error {
public:
    AssistantUnauthorizedException();
};

} // namespace Morvane
