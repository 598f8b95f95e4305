#pragma once

#include "BoundNode.h"
#include "support/RecordHash.h"
#include "support/RecordText.h"
#include "syntax/LiteralValue.h"

#include <concepts>
#include <utility>

namespace Morvane {

// How one field of a bound record takes part in equality, hashing and the text form.
// Nodes, symbols and the model compare by value; lists by identity.

template <typename T>
bool boundFieldEquals(const T &a, const T &b) {
    return a == b;
}

template <typename T>
bool boundFieldEquals(const std::shared_ptr<const T> &a, const std::shared_ptr<const T> &b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    if constexpr (std::derived_from<T, BoundNode>)
        return a->equals(*b);
    else
        return *a == *b;
}

template <typename T>
bool boundFieldEquals(const std::shared_ptr<const std::vector<T>> &a,
                      const std::shared_ptr<const std::vector<T>> &b) {
    return a == b;
}

template <typename T>
std::size_t boundFieldHash(const T &value) {
    return recordHashPart(value);
}

template <typename T>
std::size_t boundFieldHash(const std::shared_ptr<const T> &value) {
    if (!value)
        return 0;
    if constexpr (std::derived_from<T, BoundNode>)
        return value->hashValue();
    else
        return qHash(*value);
}

template <typename T>
std::size_t boundFieldHash(const std::shared_ptr<const std::vector<T>> &list) {
    return recordHashPart(list);
}

std::size_t boundFieldHash(const LiteralValue &value);

template <typename T>
QString boundFieldText(const T &value) {
    return recordFieldText(value);
}

template <typename T>
QString boundFieldText(const std::shared_ptr<const T> &value) {
    return value ? value->toString() : QString();
}

template <typename T>
QString boundFieldText(const std::shared_ptr<const std::vector<T>> &list) {
    return recordFieldText(list);
}

QString boundFieldText(const LiteralValue &value);

// Implements the node interface of a concrete record from its field list. The record
// declares Kind, ownFields() (a tuple of references in declaration order) and OwnFieldNames;
// a record with a computed member also declares appendComputedMembers().
template <typename Derived, typename Base>
class BoundRecord : public Base {
public:
    eBoundNodeKind kind() const final { return Derived::Kind; }

    bool equals(const BoundNode &other) const final {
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

    QString toString() const final {
        RecordText text(Morvane::toString(Derived::Kind));
        appendFields(text, Base::InheritedFieldNames, self().inheritedFields());
        appendFields(text, Derived::OwnFieldNames, self().ownFields());
        self().appendComputedMembers(text);
        return text.toString();
    }

protected:
    using Base::Base;

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }

    template <typename... Fields>
    static bool fieldsEqual(const std::tuple<Fields...> &a, const std::tuple<Fields...> &b) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (boundFieldEquals(std::get<I>(a), std::get<I>(b)) && ...);
        }
        (std::index_sequence_for<Fields...>());
    }

    template <typename Tuple>
    static void hashFields(std::size_t &seed, const Tuple &fields) {
        std::apply(
            [&seed](const auto &...field) {
                ((seed ^=
                  boundFieldHash(field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
                 ...);
            },
            fields);
    }

    template <std::size_t Count, typename Tuple>
    static void appendFields(RecordText &text, const std::array<const char *, Count> &names,
                             const Tuple &fields) {
        static_assert(Count == std::tuple_size_v<Tuple>, "one name per field");
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (text.field(QString::fromLatin1(names[I]), boundFieldText(std::get<I>(fields))), ...);
        }
        (std::make_index_sequence<Count>());
    }
};

} // namespace Morvane
