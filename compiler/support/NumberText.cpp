/*
 * Formats a double with std::to_chars, which ignores the locale.
 */
#include "NumberText.h"

#include <charconv>

namespace Morvane {

QString shortestNumberText(double value) {
    // The longest shortest form, such as -2.2250738585072014e-308, has 24 characters, so 32 always
    // suffice and result.ec needs no check.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace Morvane
