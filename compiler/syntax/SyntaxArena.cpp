#include "SyntaxArena.h"

#include <new>

namespace Morvane {

namespace {

constexpr std::align_val_t BlockAlignment{SyntaxArena::BlockSize};
// Up to 8 MiB of blocks wait for the next parse on a thread.
constexpr std::size_t MaxSpareBlocks = 128;

// A parse releases all its blocks at once; handed back to malloc they make it trim the heap
// and fault the same pages in again for the next parse, so the blocks of one parse are kept
// for the next one on the same thread.
thread_local bool t_spareBlocksGone = false;

void freeBlock(std::byte *block) {
    ::operator delete[](block, BlockAlignment);
}

struct SpareBlocks {
    std::vector<std::byte *> Blocks;
    ~SpareBlocks() {
        t_spareBlocksGone = true;
        for (std::byte *block : Blocks)
            freeBlock(block);
    }
};

thread_local SpareBlocks t_spareBlocks;

std::byte *takeBlock() {
    if (!t_spareBlocksGone && !t_spareBlocks.Blocks.empty()) {
        std::byte *block = t_spareBlocks.Blocks.back();
        t_spareBlocks.Blocks.pop_back();
        return block;
    }
    return static_cast<std::byte *>(::operator new[](SyntaxArena::BlockSize, BlockAlignment));
}

} // namespace

thread_local SyntaxArena *SyntaxArena::t_current = nullptr;

SyntaxArena::~SyntaxArena() {
    for (std::byte *block : m_largeBlocks)
        freeBlock(block);
    // An arena released while its thread ends just frees its blocks.
    auto &spare = t_spareBlocks.Blocks;
    for (std::byte *block : m_blocks) {
        if (!t_spareBlocksGone && spare.size() < MaxSpareBlocks)
            spare.push_back(block);
        else
            freeBlock(block);
    }
}

void *SyntaxArena::allocateInNewBlock(std::size_t size, std::size_t alignment) {
    // Every block starts with its arena; the first object follows it.
    const std::size_t header = sizeof(SyntaxArena *);
    const auto firstOffset = [&](std::byte *block) {
        return header + (-(reinterpret_cast<std::uintptr_t>(block) + header) & (alignment - 1));
    };
    if (size + alignment + header > BlockSize) {
        auto *block =
            static_cast<std::byte *>(::operator new[](size + alignment + header, BlockAlignment));
        m_largeBlocks.push_back(block);
        *reinterpret_cast<SyntaxArena **>(block) = this;
        return block + firstOffset(block);
    }
    std::byte *block = takeBlock();
    m_blocks.push_back(block);
    *reinterpret_cast<SyntaxArena **>(block) = this;
    const std::size_t offset = firstOffset(block);
    m_next = block + offset + size;
    m_left = BlockSize - offset - size;
    return block + offset;
}

} // namespace Morvane
