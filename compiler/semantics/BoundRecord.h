/*
 * Turns a node class's field list into its equality, hash and text. Overloads of boundFieldEquals,
 * boundFieldHash and boundFieldText pick the treatment by field type: plain value, shared object,
 * shared list or literal. BoundFieldRules hands the first two to NodeRecord, while
 * BoundRecord::toString walks the fields itself and calls the third. A new kind of field therefore
 * needs a matching overload in each of the three sets.
 */
#pragma once

#include "BoundNode.h"
#include "support/NodeRecord.h"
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
    // Covers the same object and two nulls, and spares a walk through a shared subtree.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    // The static type may be a base such as BoundStatement, so nodes compare through the virtual
    // equals.
    if constexpr (std::derived_from<T, BoundNode>)
        return a->equals(*b);
    else
        return *a == *b;
}

// More specialized than the overload above, so lists land here; without it their contents would be
// compared.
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
    // Two null fields are equal, so they must share one hash.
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

// A non-template overload wins over the generic template. Keep it declared ahead of
// BoundFieldRules, whose templates find it by ordinary lookup.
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

struct BoundFieldRules {
    using Node = BoundNode;
    using Kind = eBoundNodeKind;

    template <typename T>
    static bool equals(const T &a, const T &b) {
        return boundFieldEquals(a, b);
    }
    template <typename T>
    static std::size_t hash(const T &value) {
        return boundFieldHash(value);
    }
};

// A concrete bound node: its interface from its field list (see NodeRecord); a record with a
// computed member also declares appendComputedMembers().
template <typename Derived, typename Base>
class BoundRecord : public NodeRecord<Derived, Base, BoundFieldRules> {
public:
    QString toString() const final {
        // The qualification is needed because the member toString hides the free function.
        RecordText text(Morvane::toString(Derived::Kind));
        this->forEachField([&text](const char *name, const auto &field) {
            text.field(QString::fromLatin1(name), boundFieldText(field));
        });
        // Runs after the stored fields, so computed members come last; a record without its own
        // version gets BoundNode's empty one.
        this->self().appendComputedMembers(text);
        return text.toString();
    }

protected:
    using NodeRecord<Derived, Base, BoundFieldRules>::NodeRecord;
};

} // namespace Morvane
