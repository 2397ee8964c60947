/*
 * Holds one owner text for the whole process; a mutex guards it, and readers get it by value.
 */
#include "kestrindb/properties/ContentLockOwner.h"

#include <mutex>

namespace {
std::mutex g_ownerLock;
CString g_owner;
} // namespace

CString GetContentLockOwner()
{
    std::lock_guard<std::mutex> guard(g_ownerLock);
    return g_owner;
}

void SetContentLockOwner(const CString& owner)
{
    std::lock_guard<std::mutex> guard(g_ownerLock);
    g_owner = owner;
}
