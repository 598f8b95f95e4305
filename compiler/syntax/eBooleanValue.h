/*
 * Gives the two truth values fixed numbers and a text form.
 */
#pragma once

#include <QString>

namespace Morvane {

enum class eBooleanValue { False = 0, True = 1 };

QString toString(eBooleanValue value);

} // namespace Morvane
