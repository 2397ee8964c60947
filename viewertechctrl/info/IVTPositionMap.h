#pragma once
// A translator of text positions between two versions of a document's text. The page
// information translates through one when it is set.
#include <cstdint>

class IVTPositionMap {
public:
    virtual ~IVTPositionMap() = default;
    virtual void MapOldToNew(uint32_t position, bool& found, uint32_t& mapped) = 0;
    virtual void NotifyOldToNew(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void MapNewToOld(uint32_t position, bool& found, uint32_t& mapped) = 0;
    virtual void NotifyNewToOld(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual bool IsReady(uint32_t) { return true; }
    virtual bool IsReady(uint32_t, uint32_t, uint32_t) { return true; }
    virtual bool IsMappable(uint32_t) { return true; }
    virtual bool IsMappable(uint32_t, uint32_t, uint32_t) { return true; }
};
