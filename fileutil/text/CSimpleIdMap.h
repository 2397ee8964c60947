#pragma once
// Which identifier each source record received in the target while records are copied from
// one database into another, with a few flag bits per record.
#include <cstdint>
#include <cstddef>
#include <map>
#include <utility>

class CSimpleIdMap {
public:
    using Map = std::map<uint32_t, std::pair<uint32_t, uint32_t>>; // key -> (target, flags)
    using Entry = std::pair<uint32_t, std::pair<uint32_t, uint32_t>>;

    virtual ~CSimpleIdMap() = default;
    // Inserts an entry for a new key; for a present key with the same target only the flags
    // are replaced; a present key with another target is left as it is (the result is false).
    // Subclasses that keep the map elsewhere add their saving and report its result.
    virtual bool Add(const Entry& entry);
    bool Add(uint32_t key, uint32_t first) { return Add(Entry(key, {first, 0})); }
    bool Add(uint32_t key, uint32_t first, uint32_t second) { return Add(Entry(key, {first, second})); }

    bool Contains(uint32_t key) const { return m_map.count(key) != 0; }
    // Absent keys give false and the key itself as the target; second stays as it was.
    bool Lookup(uint32_t key, uint32_t& first, uint32_t& second) const;
    bool Lookup(uint32_t key, uint32_t& first) const;
    size_t GetCount() const { return m_map.size(); }
    const Map& Entries() const { return m_map; }

    static bool TestFlag0(uint32_t flags) { return (flags & 1u) != 0; }
    static bool TestFlag1(uint32_t flags) { return (flags & 2u) != 0; }
    static bool TestFlag2(uint32_t flags) { return (flags & 4u) != 0; }
    static void SetFlag(uint32_t mask, uint32_t& flags, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }

private:
    Map m_map;
};
