#pragma once

#include "eBoundNodeKind.h"

#include <QString>

#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace Morvane {

// A list field of a bound record. Records compare it by identity (the same list object),
// never element by element, and keep the list object the binder built.
template <typename T>
using BoundList = std::shared_ptr<const std::vector<std::shared_ptr<const T>>>;

class RecordText;

// Root of the immutable bound tree. Nodes are held by std::shared_ptr<const T> and compared
// by value: the same record kind and equal fields in declaration order.
class BoundNode {
public:
    virtual ~BoundNode() = default;

    virtual eBoundNodeKind kind() const = 0;
    virtual bool equals(const BoundNode &other) const = 0;
    virtual std::size_t hashValue() const = 0;
    virtual QString toString() const = 0;

    friend bool operator==(const BoundNode &a, const BoundNode &b) { return a.equals(b); }

protected:
    BoundNode() = default;
    BoundNode(const BoundNode &) = default;
    BoundNode &operator=(const BoundNode &) = delete;

    auto inheritedFields() const { return std::tuple<>(); }
    static constexpr std::array<const char *, 0> InheritedFieldNames{};

    void appendComputedMembers(RecordText &) const {}
};

// The node as a T when it is exactly of T's kind, else null.
template <typename T, typename From>
std::shared_ptr<const T> boundCast(const std::shared_ptr<const From> &node) {
    if (node && node->kind() == T::Kind)
        return std::static_pointer_cast<const T>(node);
    return nullptr;
}

} // namespace Morvane
