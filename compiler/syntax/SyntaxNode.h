#pragma once

#include "eSyntaxKind.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <variant>
#include <vector>

namespace Morvane {

class SyntaxNode;

// A list field of a syntax record. Records compare it by identity (the same list object),
// never element by element, and keep the list object their maker built.
template <typename T>
using SyntaxList = std::shared_ptr<const std::vector<std::shared_ptr<const T>>>;

// A list field seen as a sequence of nodes, whatever its element type.
class SyntaxListView {
public:
    template <typename T>
    explicit SyntaxListView(const std::vector<std::shared_ptr<const T>> &list)
        : m_list(&list)
        , m_size(qsizetype(list.size()))
        , m_elementAt([](const void *list, qsizetype index) -> const SyntaxNode * {
            const auto &elements =
                *static_cast<const std::vector<std::shared_ptr<const T>> *>(list);
            return elements[std::size_t(index)].get();
        }) {}

    qsizetype size() const { return m_size; }
    const SyntaxNode *at(qsizetype index) const { return m_elementAt(m_list, index); }

private:
    const void *m_list;
    qsizetype m_size;
    const SyntaxNode *(*m_elementAt)(const void *list, qsizetype index);
};

// A number, enumerator or truth value in its default text.
struct SyntaxScalarText {
    QString text;
};

// One member of a node as the dump and the text form see it: absent, a node, a string,
// a list, or any other value's text.
using SyntaxMemberValue =
    std::variant<std::monostate, const SyntaxNode *, QString, SyntaxListView, SyntaxScalarText>;

using SyntaxMemberVisitor = std::function<void(const char *name, const SyntaxMemberValue &value)>;

// Root of the immutable syntax tree. Nodes are held by std::shared_ptr<const T> and compared
// by value: the same record kind and equal fields in declaration order.
class SyntaxNode {
public:
    virtual ~SyntaxNode() = default;

    virtual eSyntaxKind kind() const = 0;
    virtual bool equals(const SyntaxNode &other) const = 0;
    virtual std::size_t hashValue() const = 0;

    // Calls the visitor for every member in declaration order, inherited fields first and
    // computed members last.
    virtual void visitMembers(const SyntaxMemberVisitor &visitor) const = 0;

    QString toString() const;

    friend bool operator==(const SyntaxNode &a, const SyntaxNode &b) { return a.equals(b); }

protected:
    SyntaxNode() = default;
    SyntaxNode(const SyntaxNode &) = default;
    SyntaxNode &operator=(const SyntaxNode &) = delete;

    auto inheritedFields() const { return std::tuple<>(); }
    static constexpr std::array<const char *, 0> InheritedFieldNames{};

    void visitComputedMembers(const SyntaxMemberVisitor &) const {}
};

// The source position of a node: file, 1-based line, 1-based column.
struct SyntaxPosition {
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;

    bool operator==(const SyntaxPosition &) const = default;
};

// Every node but the program and its blocks carries a position, always its first fields.
class PositionedSyntax : public SyntaxNode {
public:
    const QString FileName;
    const int LineNumber;
    const int ColumnNumber;

    SyntaxPosition position() const { return {FileName, LineNumber, ColumnNumber}; }

protected:
    explicit PositionedSyntax(SyntaxPosition position)
        : FileName(std::move(position.FileName))
        , LineNumber(position.LineNumber)
        , ColumnNumber(position.ColumnNumber) {}

    auto inheritedFields() const { return std::tie(FileName, LineNumber, ColumnNumber); }
    static constexpr std::array InheritedFieldNames{"FileName", "LineNumber", "ColumnNumber"};
};

// The node as a T when it is exactly of T's kind, else null.
template <typename T, typename From>
std::shared_ptr<const T> syntaxCast(const std::shared_ptr<const From> &node) {
    if (node && node->kind() == T::Kind)
        return std::static_pointer_cast<const T>(node);
    return nullptr;
}

// The same without sharing ownership, for hot walks that must touch no reference counts.
template <typename T, typename From>
const T *syntaxAs(const std::shared_ptr<const From> &node) {
    return node && node->kind() == T::Kind ? static_cast<const T *>(node.get()) : nullptr;
}

} // namespace Morvane
