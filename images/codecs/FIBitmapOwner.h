#pragma once
// One FreeImage bitmap owned by a scope and unloaded when it ends, on every path.
#include "images/codecs/FreeImageApi.h"

#include <FreeImage.h>

#include <utility>

struct SFIBitmapOwner {
    FIBITMAP* bitmap = nullptr;

    explicit SFIBitmapOwner(FIBITMAP* b = nullptr) : bitmap(b) {}
    ~SFIBitmapOwner() { Reset(nullptr); }
    SFIBitmapOwner(const SFIBitmapOwner&) = delete;
    SFIBitmapOwner& operator=(const SFIBitmapOwner&) = delete;

    // Holds b instead; the bitmap held so far is unloaded unless it is b.
    void Reset(FIBITMAP* b)
    {
        if (bitmap && bitmap != b)
            FreeImage_Unload(bitmap);
        bitmap = b;
    }
    // Holds the answer of a conversion that has freed its input (the bitmap held so far) itself.
    void Follow(FIBITMAP* b) { bitmap = b; }
    // A conversion's result replaces its input, which is unloaded; without a result nothing changes.
    bool Convert(FIBITMAP* converted)
    {
        if (!converted)
            return false;
        Reset(converted);
        return true;
    }
    FIBITMAP* Release() { return std::exchange(bitmap, nullptr); }
};
