/*
 * Destroys nodes in reverse order of their recording and opens a new block when a request does not
 * fit the current one.
 */
#include "SyntaxArena.h"

#include <ranges>

namespace Morvane {

SyntaxArena::~SyntaxArena() {
    for (const SyntaxNode *node : std::views::reverse(m_nodes))
        node->~SyntaxNode();
}

void *SyntaxArena::allocateInNewBlock(std::size_t size, std::size_t alignment) {
    // The added alignment covers the largest possible padding, so the repeated allocate fits and
    // does not come back here.
    const std::size_t blockSize = std::max(BlockSize, size + alignment);
    std::byte *block = m_blocks.emplace_back(new std::byte[blockSize]).get();
    m_next = block;
    m_left = blockSize;
    return allocate(size, alignment);
}

} // namespace Morvane
