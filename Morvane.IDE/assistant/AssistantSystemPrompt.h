#pragma once

#include <QString>

namespace Morvane {

// The text that opens every request to either provider: what the assistant is and the rules of
// the language that models get wrong most.
QString assistantSystemPrompt();

} // namespace Morvane
