#pragma once

#include "SyntaxNode.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Morvane {

// The storage of one syntax tree: its nodes and lists, which point at each other without
// counting. The tree lives as long as its arena; a parse hands out its root as a shared
// pointer that owns the arena, so whoever holds the program holds the whole tree, on any
// thread. Nodes are destroyed with the arena, one after the other, never recursively.
class SyntaxArena {
public:
    SyntaxArena() = default;
    SyntaxArena(const SyntaxArena &) = delete;
    SyntaxArena &operator=(const SyntaxArena &) = delete;
    ~SyntaxArena();

    template <std::derived_from<SyntaxNode> T, typename... Arguments>
    const T *make(Arguments &&...arguments) {
        // A slot first, so that recording the node cannot fail once it is made.
        m_nodes.push_back(nullptr);
        try {
            const T *node =
                new (allocate(sizeof(T), alignof(T))) T(std::forward<Arguments>(arguments)...);
            m_nodes.back() = node;
            return node;
        } catch (...) {
            m_nodes.pop_back();
            throw;
        }
    }

    template <typename T>
    SyntaxList<T> makeList(std::span<const T *const> elements) {
        auto *stored = static_cast<const T **>(allocate(elements.size_bytes(), alignof(const T *)));
        std::copy(elements.begin(), elements.end(), stored);
        return new (allocate(sizeof(SyntaxNodeList<T>), alignof(SyntaxNodeList<T>)))
            SyntaxNodeList<T>(stored, elements.size());
    }

private:
    // Hundreds of nodes a block; a node larger than a block gets a block of its own.
    static constexpr std::size_t BlockSize = 64 * 1024;

    // Alignments are powers of two, so the padding is a mask away.
    void *allocate(std::size_t size, std::size_t alignment) {
        const std::size_t padding = -reinterpret_cast<std::uintptr_t>(m_next) & (alignment - 1);
        if (padding + size > m_left)
            return allocateInNewBlock(size, alignment);
        std::byte *result = m_next + padding;
        m_next = result + size;
        m_left -= padding + size;
        return result;
    }
    void *allocateInNewBlock(std::size_t size, std::size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
    std::vector<const SyntaxNode *> m_nodes;
};

} // namespace Morvane
