/*
 * Keeps one map per data type in m_maps, all stored in one table under the given name. The
 * constructor creates the table and fills the maps of the listed types. After that, GetMap makes a
 * missing map on demand, while FindMap only looks. Translating and adding go through GetMap, so
 * either can leave a new, unloaded map behind; HasOldId cannot.
 */
#include "kestrindb/replication/CReplicationPersistence.h"

namespace KestrinDBPersistentData {

using CXDBPersistentData::CEnsurePersistentIdDataContainer;
using CXDBPersistentData::CPersistentIdMap;
using CXDBPersistentData::eConstrainOldIdAndType;

CReplicationPersistence::CReplicationPersistence(CCorvantisDB* database, const char* name)
    : m_pDB(database), m_strName(name ? name : "")
{
    // All types share the one table, keyed on old id and type.
    CEnsurePersistentIdDataContainer ensure(m_pDB, m_strName.GetString(), eConstrainOldIdAndType);
    // The table has to exist before the first Load reads it, so the container check above comes
    // first.
    for (int type : kLoadedTypes)
        GetMap(type)->Load();
}

CReplicationPersistence::~CReplicationPersistence()
{
    m_maps.clear();
}

CReplicationPersistence::MapPtr CReplicationPersistence::GetMap(int type)
{
    // The slot is a reference into m_maps, so filling it stores the new map, and later calls for
    // the type share it.
    MapPtr& slot = m_maps[type];
    if (!slot)
        slot = std::make_shared<CPersistentIdMap>(m_pDB, m_strName.GetString(), type, eConstrainOldIdAndType);
    return slot;
}

CReplicationPersistence::MapPtr CReplicationPersistence::FindMap(int type) const
{
    const auto found = m_maps.find(type);
    return found == m_maps.end() ? MapPtr() : found->second;
}

bool CReplicationPersistence::HasOldId(int type, uint32_t oldId) const
{
    const MapPtr map = FindMap(type);
    // A type without a map counts as not having the id.
    return map && map->Contains(oldId);
}

bool CReplicationPersistence::MapId(int type, uint32_t oldId, uint32_t& newId)
{
    GetMap(type)->Lookup(oldId, newId);
    return true;
}

bool CReplicationPersistence::MapIdWithFlag(int type, uint32_t oldId, uint32_t& newId, bool& flag)
{
    uint32_t flags = 0;
    const bool found = GetMap(type)->Lookup(oldId, newId, flags);
    flag = found && CSimpleIdMap::TestFlag0(flags);
    return found;
}

void CReplicationPersistence::AddMapping(int type, uint32_t oldId, uint32_t newId)
{
    GetMap(type)->Add(oldId, newId, 0);
}

void CReplicationPersistence::AddMappingWithFlag(int type, uint32_t oldId, uint32_t newId, bool flag)
{
    GetMap(type)->Add(oldId, newId, flag ? 1u : 0u);
}

} // namespace KestrinDBPersistentData
