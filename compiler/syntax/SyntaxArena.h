#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

namespace Morvane {

// The storage of the nodes of one parse. A parse makes tens of thousands of small nodes that
// live and die together, so they are carved from large blocks instead of one heap allocation
// each. An arena lives while its maker holds it open and while any object made in it lives;
// the blocks then wait for the next parse on the thread.
//
// The objects do not point at their arena: every block begins with a pointer to it, and
// blocks are aligned to their size, so an object's address leads to its arena. That keeps
// the shared-pointer control blocks of the nodes free of an allocator pointer.
class SyntaxArena {
public:
    static constexpr std::size_t BlockSize = 64 * 1024;

    SyntaxArena(const SyntaxArena &) = delete;
    SyntaxArena &operator=(const SyntaxArena &) = delete;

    // Alignments are powers of two, so the padding is a mask away. Only the thread that
    // holds the arena open allocates.
    void *allocate(std::size_t size, std::size_t alignment) {
        ++m_allocations;
        const std::size_t padding = -reinterpret_cast<std::uintptr_t>(m_next) & (alignment - 1);
        if (padding + size > m_left)
            return allocateInNewBlock(size, alignment);
        std::byte *result = m_next + padding;
        m_next = result + size;
        m_left -= padding + size;
        return result;
    }

    // Any thread; the last one releases the arena.
    static void deallocate(void *object) noexcept { arenaOf(object)->release(1); }

    // The arena that allocations on this thread come from while a Use is in scope.
    static SyntaxArena *current() { return t_current; }

    // Holds a new arena open for allocations. When the holder goes, allocations end, and
    // the arena goes with the last of its objects.
    class Open {
    public:
        Open()
            : m_arena(new SyntaxArena) {}
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;
        Open(Open &&other) noexcept
            : m_arena(std::exchange(other.m_arena, nullptr)) {}
        ~Open() {
            if (m_arena)
                m_arena->close();
        }

        SyntaxArena *arena() const { return m_arena; }

    private:
        SyntaxArena *m_arena;
    };

    // Makes an arena the thread's current one for a scope.
    class Use {
    public:
        explicit Use(const Open &open)
            : m_previous(std::exchange(t_current, open.arena())) {}
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;
        ~Use() { t_current = m_previous; }

    private:
        SyntaxArena *m_previous;
    };

private:
    // Counts down from far above any number of objects, so that no release before close
    // can reach zero; close takes off the part that no object accounts for.
    static constexpr std::int64_t OpenBias = std::int64_t(1) << 62;

    SyntaxArena() = default;
    ~SyntaxArena();

    static SyntaxArena *arenaOf(const void *object) {
        const auto block = reinterpret_cast<std::uintptr_t>(object) & ~(BlockSize - 1);
        return *reinterpret_cast<SyntaxArena *const *>(block);
    }

    void release(std::int64_t count) noexcept {
        if (countDown(count) == count)
            delete this;
    }

    // The count before taking off; like the shared pointers' counts, without a locked
    // instruction while the process has a single thread.
    std::int64_t countDown(std::int64_t count) noexcept {
#if __has_include(<sys/single_threaded.h>)
        if (__libc_single_threaded) {
            const std::int64_t before = m_live.load(std::memory_order_relaxed);
            m_live.store(before - count, std::memory_order_relaxed);
            return before;
        }
#endif
        return m_live.fetch_sub(count, std::memory_order_acq_rel);
    }
    void close() noexcept {
        release(OpenBias - m_allocations);
    }

    void *allocateInNewBlock(std::size_t size, std::size_t alignment);

    static thread_local SyntaxArena *t_current;

    std::vector<std::byte *> m_blocks;
    // Allocations larger than a block get one of their own and leave the current block open.
    std::vector<std::byte *> m_largeBlocks;
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
    std::int64_t m_allocations = 0;
    std::atomic<std::int64_t> m_live{OpenBias};
};

// Makes shared objects in the thread's current arena. Stateless, so a control block stores
// nothing for it; memory is never given back one object at a time.
template <typename T>
class SyntaxArenaAllocator {
public:
    using value_type = T;

    SyntaxArenaAllocator() = default;
    template <typename U>
    SyntaxArenaAllocator(const SyntaxArenaAllocator<U> &) {}

    T *allocate(std::size_t count) {
        return static_cast<T *>(SyntaxArena::current()->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T *object, std::size_t) noexcept { SyntaxArena::deallocate(object); }

    template <typename U>
    bool operator==(const SyntaxArenaAllocator<U> &) const {
        return true;
    }
};

} // namespace Morvane
