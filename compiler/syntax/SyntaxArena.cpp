#include "SyntaxArena.h"

#include <algorithm>
#include <cstdint>

namespace Morvane {

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

} // namespace

// Alignments are powers of two, so the padding is a mask away.
void *SyntaxArena::allocate(std::size_t size, std::size_t alignment) {
    std::size_t padding = -reinterpret_cast<std::uintptr_t>(m_next) & (alignment - 1);
    if (!m_next || padding + size > m_left) {
        const std::size_t blockSize = std::max(BlockSize, size + alignment);
        m_blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[blockSize]));
        m_next = m_blocks.back().get();
        m_left = blockSize;
        padding = -reinterpret_cast<std::uintptr_t>(m_next) & (alignment - 1);
    }
    std::byte *result = m_next + padding;
    m_next = result + size;
    m_left -= padding + size;
    return result;
}

} // namespace Morvane
