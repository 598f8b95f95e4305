#pragma once

#include "eSyntaxKind.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <variant>
#include <vector>

namespace Morvane {

class SyntaxNode;

// The elements of a list field. Lists live in their tree's arena beside the nodes; records
// compare them by identity (the same list), never element by element.
template <typename T>
class SyntaxNodeList {
public:
    SyntaxNodeList(const T *const *elements, std::size_t size)
        : m_elements(elements)
        , m_size(size) {}

    const T *const *begin() const { return m_elements; }
    const T *const *end() const { return m_elements + m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T *operator[](std::size_t index) const { return m_elements[index]; }
    const T *at(std::size_t index) const {
        if (index >= m_size)
            throw std::out_of_range("syntax list index out of range");
        return m_elements[index];
    }
    const T *front() const { return m_elements[0]; }
    const T *back() const { return m_elements[m_size - 1]; }

private:
    const T *const *m_elements;
    std::size_t m_size;
};

// A list field of a syntax record.
template <typename T>
using SyntaxList = const SyntaxNodeList<T> *;

// A list field seen as a sequence of nodes, whatever its element type.
class SyntaxListView {
public:
    template <typename T>
    explicit SyntaxListView(const SyntaxNodeList<T> &list)
        : m_list(&list)
        , m_size(qsizetype(list.size()))
        , m_elementAt([](const void *list, qsizetype index) -> const SyntaxNode * {
            return (*static_cast<const SyntaxNodeList<T> *>(list))[std::size_t(index)];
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

// Root of the immutable syntax tree. A tree's nodes live in its SyntaxArena and point at each
// other; they compare by value: the same record kind and equal fields in declaration order.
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
const T *syntaxCast(const From *node) {
    return node && node->kind() == T::Kind ? static_cast<const T *>(node) : nullptr;
}

} // namespace Morvane
