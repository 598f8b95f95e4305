#pragma once

#include <QString>

#include <array>

namespace Morvane {

// The member name of an enumeration value, or its decimal digits when out of range.
template <typename Enum, std::size_t Count>
QString enumName(Enum value, const std::array<const char *, Count> &names) {
    const auto index = static_cast<long long>(value);
    if (index >= 0 && index < static_cast<long long>(Count))
        return QString::fromLatin1(names[std::size_t(index)]);
    return QString::number(index);
}

} // namespace Morvane
