/*
 * Keeps the map in memory; the two-argument Lookup runs through the three-argument one, so both
 * treat an absent key alike.
 */
#include "fileutil/text/CSimpleIdMap.h"

bool CSimpleIdMap::Add(const Entry& entry)
{
    auto [it, inserted] = m_map.insert(entry);
    if (inserted)
        return true;
    // With 5 mapped to 9, adding 5 to 7 stops here and the first target stands.
    if (it->second.first != entry.second.first)
        return false;
    it->second.second = entry.second.second;
    return true;
}

bool CSimpleIdMap::Lookup(uint32_t key, uint32_t& first, uint32_t& second) const
{
    auto it = m_map.find(key);
    if (it == m_map.end()) {
        first = key;
        return false;
    }
    first = it->second.first;
    second = it->second.second;
    return true;
}

bool CSimpleIdMap::Lookup(uint32_t key, uint32_t& first) const
{
    uint32_t unused = 0;
    return Lookup(key, first, unused);
}
