#include "SyntaxArena.h"

#include <algorithm>

namespace Morvane {

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

} // namespace

void *SyntaxArena::allocateInNewBlock(std::size_t size, std::size_t alignment) {
    const std::size_t blockSize = std::max(BlockSize, size + alignment);
    m_blocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[blockSize]));
    m_next = m_blocks.back().get();
    m_left = blockSize;
    return allocate(size, alignment);
}

} // namespace Morvane
