#pragma once

#include <QString>

#include <variant>

namespace Morvane {

// The value of a literal: string contents, a decimal number (double), an &H number (qint64)
// or True/False. Two values are equal only when they hold the same alternative.
using LiteralValue = std::variant<QString, double, qint64, bool>;

} // namespace Morvane
