#pragma once

#include <QHashFunctions>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

namespace Morvane {

// Hash parts of records whose equality compares lists by identity: a list contributes
// its address, an absent value a fixed mark.
template <typename T>
size_t recordHashPart(const T &value) {
    if constexpr (std::is_enum_v<T>) {
        return ::qHash(static_cast<std::underlying_type_t<T>>(value));
    } else {
        using ::qHash;
        return qHash(value);
    }
}

template <typename T>
size_t recordHashPart(const std::optional<T> &value) {
    return value ? recordHashPart(*value) ^ 0x9e3779b9u : 0;
}

template <typename T>
size_t recordHashPart(const std::shared_ptr<T> &pointer) {
    return ::qHash(static_cast<const void *>(pointer.get()));
}

template <typename... Fields>
size_t recordHash(size_t seed, const Fields &...fields) {
    return qHashMulti(seed, recordHashPart(fields)...);
}

} // namespace Morvane
