#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

namespace Morvane {

// Implements kind, equality and hashing of a concrete tree node from its field list, for the
// syntax tree and the bound tree alike. The record declares Kind, ownFields() (a tuple of
// references in declaration order) and OwnFieldNames; its base declares inheritedFields() and
// InheritedFieldNames. Rules names the tree's Node and Kind types and says how one field
// compares and hashes.
template <typename Derived, typename Base, typename Rules>
class NodeRecord : public Base {
public:
    typename Rules::Kind kind() const final { return Derived::Kind; }

    bool equals(const typename Rules::Node &other) const final {
        if (this == &other)
            return true;
        if (other.kind() != Derived::Kind)
            return false;
        const auto &that = static_cast<const Derived &>(other);
        return fieldsEqual(self().inheritedFields(), that.inheritedFields()) &&
               fieldsEqual(self().ownFields(), that.ownFields());
    }

    std::size_t hashValue() const final {
        std::size_t seed = std::hash<int>{}(int(Derived::Kind));
        hashFields(seed, self().inheritedFields());
        hashFields(seed, self().ownFields());
        return seed;
    }

protected:
    using Base::Base;

    const Derived &self() const { return static_cast<const Derived &>(*this); }

    // Calls visit(name, field) for every field, the inherited ones first.
    template <typename Visit>
    void forEachField(Visit &&visit) const {
        forEachOf(Base::InheritedFieldNames, self().inheritedFields(), visit);
        forEachOf(Derived::OwnFieldNames, self().ownFields(), visit);
    }

private:
    template <typename... Fields>
    static bool fieldsEqual(const std::tuple<Fields...> &a, const std::tuple<Fields...> &b) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (Rules::equals(std::get<I>(a), std::get<I>(b)) && ...);
        }
        (std::index_sequence_for<Fields...>());
    }

    template <typename Tuple>
    static void hashFields(std::size_t &seed, const Tuple &fields) {
        std::apply(
            [&seed](const auto &...field) {
                ((seed ^= Rules::hash(field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
                 ...);
            },
            fields);
    }

    template <std::size_t Count, typename Tuple, typename Visit>
    static void forEachOf(const std::array<const char *, Count> &names, const Tuple &fields,
                          Visit &visit) {
        static_assert(Count == std::tuple_size_v<Tuple>, "one name per field");
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (visit(names[I], std::get<I>(fields)), ...);
        }
        (std::make_index_sequence<Count>());
    }
};

} // namespace Morvane
