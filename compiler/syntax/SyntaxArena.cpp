#include "SyntaxArena.h"

#include <algorithm>

namespace Morvane {

namespace {

constexpr std::size_t BlockSize = 64 * 1024;
// Up to 8 MiB of blocks wait for the next parse on a thread.
constexpr std::size_t MaxSpareBlocks = 128;

// A parse releases all its blocks at once; handed back to malloc they make it trim the heap
// and fault the same pages in again for the next parse, so the blocks of one parse are kept
// for the next one on the same thread.
thread_local bool t_spareBlocksGone = false;

struct SpareBlocks {
    std::vector<std::unique_ptr<std::byte[]>> Blocks;
    ~SpareBlocks() { t_spareBlocksGone = true; }
};

thread_local SpareBlocks t_spareBlocks;

std::unique_ptr<std::byte[]> takeBlock() {
    if (!t_spareBlocksGone && !t_spareBlocks.Blocks.empty()) {
        std::unique_ptr<std::byte[]> block = std::move(t_spareBlocks.Blocks.back());
        t_spareBlocks.Blocks.pop_back();
        return block;
    }
    return std::unique_ptr<std::byte[]>(new std::byte[BlockSize]);
}

} // namespace

SyntaxArena::~SyntaxArena() {
    // An arena released while its thread ends just frees its blocks.
    if (t_spareBlocksGone)
        return;
    auto &spare = t_spareBlocks.Blocks;
    for (auto &block : m_blocks) {
        if (spare.size() >= MaxSpareBlocks)
            break;
        spare.push_back(std::move(block));
    }
}

void *SyntaxArena::allocateInNewBlock(std::size_t size, std::size_t alignment) {
    if (size + alignment > BlockSize) {
        m_largeBlocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[size + alignment]));
        std::byte *start = m_largeBlocks.back().get();
        const std::size_t padding = -reinterpret_cast<std::uintptr_t>(start) & (alignment - 1);
        return start + padding;
    }
    m_blocks.push_back(takeBlock());
    m_next = m_blocks.back().get();
    m_left = BlockSize;
    return allocate(size, alignment);
}

} // namespace Morvane
