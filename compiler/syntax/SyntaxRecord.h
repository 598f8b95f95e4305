#pragma once

#include "LiteralValue.h"
#include "SyntaxNode.h"

#include <QHash>

#include <concepts>
#include <type_traits>
#include <utility>

namespace Morvane {

// How one field of a record takes part in equality, hashing, the dump and the text form.
// Nodes compare by value, lists by identity.

template <typename T>
bool syntaxFieldEquals(const T &a, const T &b) {
    return a == b;
}

template <std::derived_from<SyntaxNode> T>
bool syntaxFieldEquals(const T *a, const T *b) {
    return a == b || (a && b && a->equals(*b));
}

inline std::size_t syntaxFieldHash(const QString &value) {
    return qHash(value);
}

template <typename T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> std::size_t syntaxFieldHash(T value) {
    return std::hash<T>{}(value);
}

template <typename T>
std::size_t syntaxFieldHash(const T *value) {
    if constexpr (std::derived_from<T, SyntaxNode>)
        return value ? value->hashValue() : 0;
    else
        return std::hash<const void *>{}(value);
}

inline std::size_t syntaxFieldHash(const LiteralValue &value) {
    return value.index() * 31 + std::visit([](const auto &v) { return syntaxFieldHash(v); }, value);
}

QString syntaxNumberText(double value);
QString syntaxBooleanText(bool value);

inline SyntaxMemberValue syntaxMemberValue(const QString &value) {
    return value;
}

inline SyntaxMemberValue syntaxMemberValue(int value) {
    return SyntaxScalarText{QString::number(value)};
}

inline SyntaxMemberValue syntaxMemberValue(bool value) {
    return SyntaxScalarText{syntaxBooleanText(value)};
}

template <typename Enum>
requires std::is_enum_v<Enum> SyntaxMemberValue syntaxMemberValue(Enum value) {
    return SyntaxScalarText{toString(value)};
}

template <std::derived_from<SyntaxNode> T>
SyntaxMemberValue syntaxMemberValue(const T *node) {
    if (!node)
        return std::monostate();
    return static_cast<const SyntaxNode *>(node);
}

template <typename T>
SyntaxMemberValue syntaxMemberValue(SyntaxList<T> list) {
    if (!list)
        return std::monostate();
    return SyntaxListView(*list);
}

SyntaxMemberValue syntaxMemberValue(const LiteralValue &value);

// Implements the node interface of a concrete record from its field list. The record
// declares Kind, ownFields() (a tuple of references in declaration order) and OwnFieldNames;
// a record with a computed member also declares visitComputedMembers().
template <typename Derived, typename Base>
class SyntaxRecord : public Base {
public:
    eSyntaxKind kind() const final { return Derived::Kind; }

    bool equals(const SyntaxNode &other) const final {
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

    void visitMembers(const SyntaxMemberVisitor &visitor) const final {
        visitFields(visitor, Base::InheritedFieldNames, self().inheritedFields());
        visitFields(visitor, Derived::OwnFieldNames, self().ownFields());
        self().visitComputedMembers(visitor);
    }

protected:
    using Base::Base;

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }

    template <typename... Fields>
    static bool fieldsEqual(const std::tuple<Fields...> &a, const std::tuple<Fields...> &b) {
        return std::apply(
            [&b](const auto &...left) {
                return std::apply(
                    [&](const auto &...right) { return (syntaxFieldEquals(left, right) && ...); },
                    b);
            },
            a);
    }

    template <typename Tuple>
    static void hashFields(std::size_t &seed, const Tuple &fields) {
        std::apply(
            [&seed](const auto &...field) {
                ((seed ^=
                  syntaxFieldHash(field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
                 ...);
            },
            fields);
    }

    template <std::size_t Count, typename Tuple>
    static void visitFields(const SyntaxMemberVisitor &visitor,
                            const std::array<const char *, Count> &names, const Tuple &fields) {
        static_assert(Count == std::tuple_size_v<Tuple>, "one name per field");
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (visitor(names[I], syntaxMemberValue(std::get<I>(fields))), ...);
        }
        (std::make_index_sequence<Count>());
    }
};

} // namespace Morvane
