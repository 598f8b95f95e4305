/*
 * Defines, type by type, how a record's field is compared, hashed and shown to a visitor.
 * SyntaxFieldRules hands NodeRecord the comparison and hash overloads, and visitMembers turns each
 * stored field into a SyntaxMemberValue through the overload for its type. The comparison and hash
 * of a type must change together, because fields that compare equal have to hash equal.
 */
#pragma once

#include "LiteralValue.h"
#include "SyntaxNode.h"
#include "support/NodeRecord.h"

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
    // Two nulls match, a null never matches a node, and equals() runs only when both pointers are
    // set and differ.
    return a == b || (a && b && a->equals(*b));
}

inline std::size_t syntaxFieldHash(const QString &value) {
    return qHash(value);
}

template <typename T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> std::size_t syntaxFieldHash(T value) {
    // For floating types std::hash gives 0.0 and -0.0 the same result, as their equality requires.
    return std::hash<T>{}(value);
}

template <typename T>
std::size_t syntaxFieldHash(const T *value) {
    // Mirrors the comparison: a node hashes by content, with 0 for null, while any other pointer
    // hashes by address.
    if constexpr (std::derived_from<T, SyntaxNode>)
        return value ? value->hashValue() : 0;
    else
        return std::hash<const void *>{}(value);
}

inline std::size_t syntaxFieldHash(const LiteralValue &value) {
    // The index keeps alternatives with equal content hashes apart: index 2 with content hash 5
    // gives 67, index 3 gives 98.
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
    // A null node is reported as an empty value, so the visitor still sees the member's name.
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

struct SyntaxFieldRules {
    using Node = SyntaxNode;
    using Kind = eSyntaxKind;

    template <typename T>
    static bool equals(const T &a, const T &b) {
        return syntaxFieldEquals(a, b);
    }
    template <typename T>
    static std::size_t hash(const T &value) {
        return syntaxFieldHash(value);
    }
};

// A concrete syntax node: its interface from its field list (see NodeRecord); a record with a
// computed member also declares visitComputedMembers().
template <typename Derived, typename Base>
class SyntaxRecord : public NodeRecord<Derived, Base, SyntaxFieldRules> {
public:
    void visitMembers(const SyntaxMemberVisitor &visitor) const final {
        this->forEachField([&visitor](const char *name, const auto &field) {
            visitor(name, syntaxMemberValue(field));
        });
        // Computed members reach the visitor after all stored fields.
        this->self().visitComputedMembers(visitor);
    }

protected:
    using NodeRecord<Derived, Base, SyntaxFieldRules>::NodeRecord;
};

} // namespace Morvane
