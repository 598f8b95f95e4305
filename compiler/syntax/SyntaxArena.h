#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvane {

// The storage of the nodes of one parse. A parse makes tens of thousands of small nodes that
// live and die together, so they are carved from large blocks instead of one heap allocation
// each; the blocks are released, for the next parse on the thread, with the last node made
// from them.
class SyntaxArena {
public:
    SyntaxArena() = default;
    SyntaxArena(const SyntaxArena &) = delete;
    SyntaxArena &operator=(const SyntaxArena &) = delete;
    ~SyntaxArena();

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

private:
    void *allocateInNewBlock(std::size_t size, std::size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    // Allocations larger than a block get one of their own and leave the current block open.
    std::vector<std::unique_ptr<std::byte[]>> m_largeBlocks;
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
};

// Makes shared objects in an arena; each object keeps the arena alive. Memory is never given
// back one object at a time.
template <typename T>
class SyntaxArenaAllocator {
public:
    using value_type = T;

    explicit SyntaxArenaAllocator(std::shared_ptr<SyntaxArena> arena)
        : m_arena(std::move(arena)) {}

    template <typename U>
    SyntaxArenaAllocator(const SyntaxArenaAllocator<U> &other)
        : m_arena(other.arena()) {}

    T *allocate(std::size_t count) {
        return static_cast<T *>(m_arena->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T *, std::size_t) noexcept {}

    const std::shared_ptr<SyntaxArena> &arena() const { return m_arena; }

    template <typename U>
    bool operator==(const SyntaxArenaAllocator<U> &other) const {
        return m_arena == other.arena();
    }

private:
    std::shared_ptr<SyntaxArena> m_arena;
};

} // namespace Morvane
