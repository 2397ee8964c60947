#pragma once
// Movable global memory blocks: a handle owns a block whose address is valid while it is
// locked. Blocks are freed by their owner with GlobalFree.
#include "platform/win/WinHandle.h"
#include "platform/win/WinTypes.h"

#include <cstddef>

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null (last error ERROR_NOT_ENOUGH_MEMORY) when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// Grows or shrinks the block (zero-filling what it gains with GMEM_ZEROINIT); null on failure,
// the block unchanged. A locked block cannot move and so cannot be resized.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, UINT flags);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Null on success, as the system answers.
HGLOBAL GlobalFree(HGLOBAL block);

// A block owned until it is released to its taker (Release) or freed.
using GlobalBlockOwner = WinOwner<HGLOBAL, &GlobalFree>;

// Locks a block for the lifetime of the object; data is null when the block cannot be locked.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL block) : m_block(block), data(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockScope()
    {
        if (data)
            GlobalUnlock(m_block);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;

private:
    HGLOBAL m_block;

public:
    void* data;
};
