/*
 * Implements memory handles as pointers to a small block object that owns its bytes in a vector.
 * The handle therefore stays the same when a resize moves the bytes, and the lock count guards
 * addresses given out by GlobalLock.
 */
#include "platform/win/WinGlobalMem.h"

#include "platform/win/WinError.h"

#include <cstring>
#include <new>
#include <vector>

struct GlobalBlock {
    std::vector<unsigned char> data;
    int locks = 0;
};

HGLOBAL GlobalAlloc(UINT, size_t size)
{
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        // The bytes are zeroed whatever the flags say.
        block->data.assign(size, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, UINT)
{
    // Resizing may move the vector's storage, which would leave a locked address dangling.
    if (!block || block->locks > 0) {
        SetLastError(block ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    try {
        block->data.resize(size, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // An empty block still has an address while it is locked.
    static unsigned char empty;
    return block->data.empty() ? &empty : block->data.data();
}

bool GlobalUnlock(HGLOBAL block)
{
    if (!block || block->locks == 0)
        return false;
    // True means locks remain: after two locks the first unlock answers true, the second false.
    return --block->locks > 0;
}

size_t GlobalSize(HGLOBAL block) { return block ? block->data.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL block)
{
    delete block;
    return nullptr;
}
